// HTML tables on the clipboard, read through Qt's rich text document so that entities, nested markup
// and spans come out as a browser shows them.
#include "spreadsheet/window/ClipboardHtml.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace vello::window {

QString toClipboardHtml(const CellBlock& block) {
    QString html = QStringLiteral("<html><body><table>\n");
    for (const auto& row : block) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : row)
            html += QStringLiteral("<td>") + QString::fromStdString(cell).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

namespace {
QTextTable* firstTable(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) return table;
        if (QTextTable* inner = firstTable(child)) return inner;
    }
    return nullptr;
}
} // namespace

std::optional<CellBlock> parseClipboardHtml(const QString& html) {
    if (!html.contains(QStringLiteral("<table"), Qt::CaseInsensitive)) return std::nullopt;
    QTextDocument document;
    document.setHtml(html);
    QTextTable* table = firstTable(document.rootFrame());
    if (!table) return std::nullopt;
    CellBlock block(static_cast<std::size_t>(table->rows()));
    for (int r = 0; r < table->rows(); ++r) {
        auto& row = block[static_cast<std::size_t>(r)];
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QString text;
            if (cell.row() == r && cell.column() == c) {
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                text = cursor.selectedText()
                           .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                           .replace(QChar::LineSeparator, QLatin1Char('\n'))
                           .replace(QChar::Nbsp, QLatin1Char(' '))
                           .trimmed();
            }
            row.push_back(text.toStdString());
        }
        // Empty cells at a row's end carry nothing.
        while (!row.empty() && row.back().empty()) row.pop_back();
    }
    return block;
}

} // namespace vello::window
