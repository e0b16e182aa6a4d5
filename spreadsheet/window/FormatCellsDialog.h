// Format > Cells (Ctrl+1): number category, font, alignment, borders and fill of the selection. The
// dialog opens on the current cell's format and gives back only the parts the user changed.
#pragma once

#include "core/Formats.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace vello::window {

// The borders the dialog draws around and inside the selection.
enum class BorderChoice { None, Outline, All };

struct FormatChange {
    std::optional<std::string> numberFormat;
    std::optional<FontFormat> font;
    std::optional<CellAlignment> alignment;
    std::optional<BorderChoice> borders;
    std::optional<Color> fill; // Color{} (kind None): no fill
    bool any() const { return numberFormat || font || alignment || borders || fill; }
};

class FormatCellsDialog : public QDialog {
    Q_OBJECT

public:
    FormatCellsDialog(const CellFormat& current, QWidget* parent = nullptr);

    FormatChange change() const;
    QTabWidget* tabs() const { return m_tabs; }

private:
    void updateNumberControls();

    CellFormat m_current;
    QTabWidget* m_tabs;
    QComboBox* m_category;
    QSpinBox* m_decimals;
    QCheckBox* m_thousands;
    QLineEdit* m_code;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QSpinBox* m_size;
    QComboBox* m_fontColor;
    QComboBox* m_horizontal;
    QComboBox* m_vertical;
    QCheckBox* m_wrap;
    QComboBox* m_borders;
    QComboBox* m_fill;
};

} // namespace vello::window
