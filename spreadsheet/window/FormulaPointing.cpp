// Where a pointed-at reference goes in a formula, and the references it holds.
#include "spreadsheet/window/FormulaPointing.h"

#include <QRegularExpression>

#include <array>

namespace vello::window {

namespace {

bool isOperandEnd(QChar c) { return QStringLiteral("+-*/^&=<>%,;)").contains(c); }
bool isOperandStart(QChar c) { return QStringLiteral("=+-*/^&<>(,;:").contains(c); }

} // namespace

bool acceptsReferenceAt(const QString& text, int cursor) {
    if (!text.startsWith(QLatin1Char('=')) || cursor < 1 || cursor > text.size()) return false;
    // Inside a quoted text nothing is a reference: an odd number of quotes before the cursor.
    if (text.left(cursor).count(QLatin1Char('"')) % 2 != 0) return false;
    int before = cursor - 1;
    while (before > 0 && text[before] == QLatin1Char(' ')) --before;
    if (!isOperandStart(text[before])) return false;
    int after = cursor;
    while (after < text.size() && text[after] == QLatin1Char(' ')) ++after;
    return after == text.size() || isOperandEnd(text[after]);
}

std::vector<FormulaReference> formulaReferences(const QString& text) {
    std::vector<FormulaReference> found;
    if (!text.startsWith(QLatin1Char('='))) return found;
    // A1 or A1:B2, not part of a longer name, a function's name, or a reference to another sheet.
    static const QRegularExpression reference(QStringLiteral(
        R"((?<![A-Za-z0-9_.$!'"])(\$?[A-Za-z]{1,3}\$?[0-9]{1,7})(:\$?[A-Za-z]{1,3}\$?[0-9]{1,7})?(?![A-Za-z0-9_(!.]))"));
    // Quoted texts are blanked out first so that "A1" inside them is not taken for a reference.
    QString plain = text;
    bool quoted = false;
    for (QChar& c : plain) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (quoted) c = QLatin1Char(' ');
    }
    for (auto it = reference.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const std::optional<CellArea> area = parseAreaAddress(m.captured(0).toStdString());
        if (!area || !area->isValid()) continue;
        found.push_back({static_cast<int>(m.capturedStart(0)), static_cast<int>(m.capturedLength(0)), *area});
    }
    return found;
}

QColor referenceColor(int n) {
    static const std::array<QColor, 6> colors{QColor(0x1f, 0x4e, 0xd8), QColor(0xd8, 0x2f, 0x1f),
                                              QColor(0x7a, 0x2f, 0xc4), QColor(0x1f, 0x8a, 0x3a),
                                              QColor(0xc4, 0x6a, 0x00), QColor(0xb0, 0x1f, 0x8a)};
    return colors[static_cast<std::size_t>(n) % colors.size()];
}

} // namespace vello::window
