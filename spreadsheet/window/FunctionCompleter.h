// Function names completed while a formula is typed: after "=" or an operator, the letters typed so
// far offer the functions that start with them (Tab or Enter in the list, or a click, takes one and
// opens its parenthesis), and inside a call a tooltip shows the function's arguments.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace vello::window {

struct FunctionSignature {
    QString name; // upper case
    int minArgs = 0;
    int maxArgs = 0; // -1: up to 255
};

// "SUM(number1, [number2], ...)": the arguments a function takes, required ones first.
QString argumentHint(const FunctionSignature& function);
// The name being typed at the cursor of a formula (letters, digits, dots and underscores after an
// operator, a parenthesis or "="), or "" when the cursor is not in a name.
QString nameAtCursor(const QString& text, int cursor);
// The function whose parentheses hold the cursor ("=ROUND(A1, |" is in ROUND), or "".
QString callAtCursor(const QString& text, int cursor);

class FunctionCompleter : public QObject {
    Q_OBJECT

public:
    explicit FunctionCompleter(QObject* parent = nullptr);

    void setFunctions(std::vector<FunctionSignature> functions);
    const std::vector<FunctionSignature>& functions() const { return m_functions; }
    // Offers completions in this editor until it is destroyed.
    void attach(QLineEdit* editor);
    QCompleter* completer() const { return m_completer; }
    // The hint shown for the editor's cursor, "" when none.
    QString currentHint(const QLineEdit* editor) const;

private:
    void textEdited(QLineEdit* editor);
    void insert(QLineEdit* editor, const QString& name);
    void showHint(QLineEdit* editor);

    std::vector<FunctionSignature> m_functions;
    QStringListModel* m_names;
    QCompleter* m_completer;
};

} // namespace vello::window
