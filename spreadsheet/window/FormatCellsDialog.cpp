// The Format Cells dialog.
#include "spreadsheet/window/FormatCellsDialog.h"

#include "spreadsheet/window/NumberFormatCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vello::window {

namespace {

// The colours offered for text and fill, with "Automatic" (text) or "No Fill" first.
struct NamedColor {
    const char* name;
    unsigned rgb;
};
constexpr NamedColor kColors[] = {{"Black", 0x000000},  {"White", 0xFFFFFF}, {"Red", 0xFF0000},
                                  {"Green", 0x00B050},  {"Blue", 0x0070C0},  {"Yellow", 0xFFFF00},
                                  {"Orange", 0xFFC000}, {"Grey", 0xD9D9D9},  {"Light Blue", 0xDDEBF7}};

void addColors(QComboBox* box, const QString& none, const Color& current) {
    box->addItem(none, -1);
    for (const NamedColor& c : kColors) box->addItem(QObject::tr(c.name), static_cast<int>(c.rgb));
    if (current.kind == Color::Kind::Rgb) {
        int at = box->findData(static_cast<int>(current.rgb));
        if (at < 0) {
            box->addItem(QStringLiteral("#%1").arg(current.rgb, 6, 16, QLatin1Char('0')).toUpper(),
                         static_cast<int>(current.rgb));
            at = box->count() - 1;
        }
        box->setCurrentIndex(at);
    }
}

Color chosenColor(const QComboBox* box) {
    const int rgb = box->currentData().toInt();
    return rgb < 0 ? Color{} : Color::fromRgb(static_cast<unsigned>(rgb));
}

} // namespace

FormatCellsDialog::FormatCellsDialog(const CellFormat& current, QWidget* parent) : QDialog(parent), m_current(current) {
    setObjectName(QStringLiteral("formatCellsDialog"));
    setWindowTitle(tr("Format Cells"));
    m_tabs = new QTabWidget(this);

    // Number.
    auto* number = new QWidget;
    auto* numberForm = new QFormLayout(number);
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("category"));
    m_category->addItems({tr("General"), tr("Number"), tr("Percent"), tr("Scientific"), tr("Date"), tr("Time"),
                          tr("Text"), tr("Custom")});
    m_decimals = new QSpinBox;
    m_decimals->setObjectName(QStringLiteral("decimals"));
    m_decimals->setRange(0, 30);
    m_thousands = new QCheckBox(tr("Use &thousands separator"));
    m_thousands->setObjectName(QStringLiteral("thousands"));
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("formatCode"));
    numberForm->addRow(tr("&Category:"), m_category);
    numberForm->addRow(tr("&Decimal places:"), m_decimals);
    numberForm->addRow(QString(), m_thousands);
    numberForm->addRow(tr("Format &code:"), m_code);
    const NumberChoice choice = numberChoice(current.numberFormat);
    m_category->setCurrentIndex(static_cast<int>(choice.category));
    m_decimals->setValue(
        choice.category == NumberCategory::General || choice.category == NumberCategory::Custom ? 2 : choice.decimals);
    m_thousands->setChecked(choice.thousands);
    m_code->setText(QString::fromStdString(current.numberFormat));
    connect(m_category, &QComboBox::currentIndexChanged, this, &FormatCellsDialog::updateNumberControls);
    connect(m_decimals, &QSpinBox::valueChanged, this, &FormatCellsDialog::updateNumberControls);
    connect(m_thousands, &QCheckBox::toggled, this, &FormatCellsDialog::updateNumberControls);
    // A code typed by hand makes the format Custom.
    connect(m_code, &QLineEdit::textEdited, this, [this] {
        const QSignalBlocker block(m_category);
        m_category->setCurrentIndex(static_cast<int>(NumberCategory::Custom));
    });
    m_tabs->addTab(number, tr("&Number"));

    // Font.
    auto* font = new QWidget;
    auto* fontForm = new QFormLayout(font);
    m_bold = new QCheckBox(tr("&Bold"));
    m_italic = new QCheckBox(tr("&Italic"));
    m_underline = new QCheckBox(tr("&Underline"));
    m_size = new QSpinBox;
    m_size->setObjectName(QStringLiteral("fontSize"));
    m_size->setRange(1, 409);
    m_fontColor = new QComboBox;
    m_fontColor->setObjectName(QStringLiteral("fontColor"));
    addColors(m_fontColor, tr("Automatic"), current.font.color);
    m_bold->setChecked(current.font.bold);
    m_italic->setChecked(current.font.italic);
    m_underline->setChecked(current.font.underline != Underline::None);
    m_size->setValue(current.font.size > 0 ? static_cast<int>(std::lround(current.font.size)) : 11);
    fontForm->addRow(m_bold);
    fontForm->addRow(m_italic);
    fontForm->addRow(m_underline);
    fontForm->addRow(tr("&Size:"), m_size);
    fontForm->addRow(tr("&Colour:"), m_fontColor);
    m_tabs->addTab(font, tr("&Font"));

    // Alignment.
    auto* alignment = new QWidget;
    auto* alignmentForm = new QFormLayout(alignment);
    m_horizontal = new QComboBox;
    m_horizontal->setObjectName(QStringLiteral("horizontal"));
    m_horizontal->addItems({tr("General"), tr("Left"), tr("Center"), tr("Right")});
    m_vertical = new QComboBox;
    m_vertical->addItems({tr("Bottom"), tr("Top"), tr("Center")});
    m_wrap = new QCheckBox(tr("&Wrap text"));
    const int h = static_cast<int>(current.alignment.horizontal);
    m_horizontal->setCurrentIndex(h < m_horizontal->count() ? h : 0);
    const int v = static_cast<int>(current.alignment.vertical);
    m_vertical->setCurrentIndex(v < m_vertical->count() ? v : 0);
    m_wrap->setChecked(current.alignment.wrapText);
    alignmentForm->addRow(tr("&Horizontal:"), m_horizontal);
    alignmentForm->addRow(tr("&Vertical:"), m_vertical);
    alignmentForm->addRow(m_wrap);
    m_tabs->addTab(alignment, tr("&Alignment"));

    // Borders.
    auto* borders = new QWidget;
    auto* bordersForm = new QFormLayout(borders);
    m_borders = new QComboBox;
    m_borders->setObjectName(QStringLiteral("borders"));
    m_borders->addItems({tr("(unchanged)"), tr("None"), tr("Outline"), tr("Outline and inside")});
    bordersForm->addRow(tr("&Lines:"), m_borders);
    m_tabs->addTab(borders, tr("&Border"));

    // Fill.
    auto* fill = new QWidget;
    auto* fillForm = new QFormLayout(fill);
    m_fill = new QComboBox;
    m_fill->setObjectName(QStringLiteral("fill"));
    addColors(m_fill, tr("No Fill"), current.interior);
    fillForm->addRow(tr("Background &colour:"), m_fill);
    m_tabs->addTab(fill, tr("F&ill"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    updateNumberControls();
    m_code->setText(QString::fromStdString(current.numberFormat));
}

void FormatCellsDialog::updateNumberControls() {
    const auto category = static_cast<NumberCategory>(m_category->currentIndex());
    const bool hasDecimals = category == NumberCategory::Number || category == NumberCategory::Percent ||
                             category == NumberCategory::Scientific;
    m_decimals->setEnabled(hasDecimals);
    m_thousands->setEnabled(category == NumberCategory::Number);
    if (category == NumberCategory::Custom) return;
    NumberChoice choice;
    choice.category = category;
    choice.decimals = m_decimals->value();
    choice.thousands = m_thousands->isChecked();
    m_code->setText(QString::fromStdString(numberFormatCode(choice)));
}

FormatChange FormatCellsDialog::change() const {
    FormatChange c;
    const std::string code = m_code->text().trimmed().isEmpty() ? "General" : m_code->text().trimmed().toStdString();
    if (code != m_current.numberFormat) c.numberFormat = code;
    FontFormat font = m_current.font;
    font.bold = m_bold->isChecked();
    font.italic = m_italic->isChecked();
    if (m_underline->isChecked() != (font.underline != Underline::None))
        font.underline = m_underline->isChecked() ? Underline::Single : Underline::None;
    const int shownSize = m_current.font.size > 0 ? static_cast<int>(std::lround(m_current.font.size)) : 11;
    if (m_size->value() != shownSize) font.size = m_size->value();
    const Color color = chosenColor(m_fontColor);
    if (!(color == Color{} && m_current.font.color.kind != Color::Kind::Rgb)) font.color = color;
    if (!(font == m_current.font)) c.font = font;
    CellAlignment alignment = m_current.alignment;
    if (m_horizontal->currentIndex() != static_cast<int>(alignment.horizontal) &&
        !(static_cast<int>(alignment.horizontal) >= m_horizontal->count() && m_horizontal->currentIndex() == 0))
        alignment.horizontal = static_cast<HorizontalAlignment>(m_horizontal->currentIndex());
    if (m_vertical->currentIndex() != static_cast<int>(alignment.vertical) &&
        !(static_cast<int>(alignment.vertical) >= m_vertical->count() && m_vertical->currentIndex() == 0))
        alignment.vertical = static_cast<VerticalAlignment>(m_vertical->currentIndex());
    alignment.wrapText = m_wrap->isChecked();
    if (!(alignment == m_current.alignment)) c.alignment = alignment;
    if (m_borders->currentIndex() > 0) c.borders = static_cast<BorderChoice>(m_borders->currentIndex() - 1);
    const Color fill = chosenColor(m_fill);
    if (!(fill == Color{} && m_current.interior.kind != Color::Kind::Rgb) && !(fill == m_current.interior))
        c.fill = fill;
    return c;
}

} // namespace vello::window
