// Completing function names and hinting their arguments in a formula being typed.
#include "spreadsheet/window/FunctionCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QToolTip>

#include <algorithm>

namespace vello::window {

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_'); }
} // namespace

QString argumentHint(const FunctionSignature& f) {
    QStringList args;
    const int shown = f.maxArgs < 0 ? std::max(f.minArgs, 1) + 1 : std::min(f.maxArgs, std::max(f.minArgs, 1) + 1);
    for (int i = 1; i <= shown; ++i) {
        const QString arg = QStringLiteral("argument%1").arg(i);
        args << (i <= f.minArgs ? arg : QLatin1Char('[') + arg + QLatin1Char(']'));
    }
    if (f.maxArgs < 0 || f.maxArgs > shown) args << QStringLiteral("...");
    return f.name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString nameAtCursor(const QString& text, int cursor) {
    if (!text.startsWith(QLatin1Char('=')) || cursor < 1 || cursor > text.size()) return {};
    if (text.left(cursor).count(QLatin1Char('"')) % 2 != 0) return {};
    int start = cursor;
    while (start > 1 && isNameChar(text[start - 1])) --start;
    if (start == cursor || !text[start].isLetter()) return {};
    // A sheet name or a cell reference is no function: "Sheet1!A" and "$A" are left alone.
    if (start > 0 && (text[start - 1] == QLatin1Char('!') || text[start - 1] == QLatin1Char('$'))) return {};
    if (cursor < text.size() && isNameChar(text[cursor])) return {};
    return text.mid(start, cursor - start);
}

QString callAtCursor(const QString& text, int cursor) {
    if (!text.startsWith(QLatin1Char('='))) return {};
    bool quoted = false;
    // The innermost parenthesis left open before the cursor.
    std::vector<int> open;
    for (int i = 0; i < std::min<int>(cursor, static_cast<int>(text.size())); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) open.push_back(i);
        else if (c == QLatin1Char(')') && !open.empty()) open.pop_back();
    }
    if (open.empty()) return {};
    int end = open.back(), start = end;
    while (start > 1 && isNameChar(text[start - 1])) --start;
    return text.mid(start, end - start).toUpper();
}

FunctionCompleter::FunctionCompleter(QObject* parent)
    : QObject(parent), m_names(new QStringListModel(this)), m_completer(new QCompleter(m_names, this)) {
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
}

void FunctionCompleter::setFunctions(std::vector<FunctionSignature> functions) {
    std::sort(functions.begin(), functions.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    m_functions = std::move(functions);
    QStringList names;
    for (const auto& f : m_functions) names << f.name;
    m_names->setStringList(names);
}

void FunctionCompleter::attach(QLineEdit* editor) {
    if (!editor || m_functions.empty()) return;
    QPointer<QLineEdit> guarded(editor);
    connect(editor, &QLineEdit::textEdited, this, [this, guarded] {
        if (guarded) textEdited(guarded);
    });
    connect(editor, &QLineEdit::cursorPositionChanged, this, [this, guarded] {
        if (guarded) showHint(guarded);
    });
}

void FunctionCompleter::textEdited(QLineEdit* editor) {
    const QString name = nameAtCursor(editor->text(), editor->cursorPosition());
    if (name.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setWidget(editor);
    disconnect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, nullptr);
    QPointer<QLineEdit> guarded(editor);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this, guarded](const QString& chosen) {
                if (guarded) insert(guarded, chosen);
            });
    m_completer->setCompletionPrefix(name);
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    QRect at = editor->rect();
    at.setWidth(std::max(at.width(), m_completer->popup()->sizeHintForColumn(0) + 24));
    m_completer->complete(at);
}

void FunctionCompleter::insert(QLineEdit* editor, const QString& name) {
    QString text = editor->text();
    const int cursor = editor->cursorPosition();
    const QString typed = nameAtCursor(text, cursor);
    const int start = cursor - static_cast<int>(typed.size());
    text.replace(start, typed.size(), name + QLatin1Char('('));
    editor->setText(text);
    editor->setCursorPosition(start + static_cast<int>(name.size()) + 1);
    showHint(editor);
}

QString FunctionCompleter::currentHint(const QLineEdit* editor) const {
    const QString call = callAtCursor(editor->text(), editor->cursorPosition());
    if (call.isEmpty()) return {};
    const auto it = std::lower_bound(m_functions.begin(), m_functions.end(), call,
                                     [](const FunctionSignature& f, const QString& n) { return f.name < n; });
    if (it == m_functions.end() || it->name != call) return {};
    return argumentHint(*it);
}

void FunctionCompleter::showHint(QLineEdit* editor) {
    const QString hint = currentHint(editor);
    editor->setToolTip(hint);
    if (hint.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(editor->mapToGlobal(editor->rect().bottomLeft() + QPoint(0, 4)), hint, editor);
}

} // namespace vello::window
