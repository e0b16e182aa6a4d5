// The Import Text File dialog: delimiter, text qualifier, start row, decimal and thousands separators,
// encoding, and a preview of the file's first rows under the current choices.
#pragma once

#include "spreadsheet/window/TextImportBackend.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStandardItemModel;

namespace vello::window {

class TextImportDialog : public QDialog {
    Q_OBJECT

public:
    using PreviewFunction = decltype(TextImportBackend::preview);

    TextImportDialog(const QString& path, const TextImportSettings& detected, PreviewFunction preview,
                     QWidget* parent = nullptr);

    TextImportSettings settings() const;
    void setSettings(const TextImportSettings& settings);
    // The preview as shown, for tests: rows of cell texts.
    QStringList previewRow(int row) const;
    int previewRowCount() const;

    static constexpr int kPreviewRows = 20;

private:
    void refreshPreview();

    QString m_path;
    PreviewFunction m_preview;
    QComboBox* m_delimiter = nullptr;
    QLineEdit* m_otherDelimiter = nullptr;
    QCheckBox* m_mergeDelimiters = nullptr;
    QComboBox* m_qualifier = nullptr;
    QSpinBox* m_startRow = nullptr;
    QComboBox* m_decimal = nullptr;
    QComboBox* m_thousands = nullptr;
    QComboBox* m_encoding = nullptr;
    QStandardItemModel* m_previewModel = nullptr;
    QLabel* m_previewError = nullptr;
    bool m_settingUp = false;
};

} // namespace vello::window
