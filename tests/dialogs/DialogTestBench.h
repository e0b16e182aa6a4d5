// A running spreadsheet application with one data workbook, prepared as the main window leaves it
// before it opens an analysis dialog (data sheet active and protected, workbook protected), with the
// dialogs' messages captured instead of shown and the memory files kept in a temporary folder.
#pragma once

#include "core/CellValue.h"
#include "core/Message.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace vello {

class Workbook;
class Worksheet;

class DialogTestBench {
public:
    using Column = std::pair<std::string, std::vector<CellValue>>;

    // The standard data sheet "Data": Crit (10 numbers), Judg (10 numbers), Words (10 words),
    // Short (9 memberships), Member (10 memberships), Big (10 numbers, one above 1).
    DialogTestBench();
    // `version`: the version text the spreadsheet reports.
    explicit DialogTestBench(const std::vector<Column>& columns, const std::string& version = "16.0");
    ~DialogTestBench();

    // `analysisKind`: the number of an AnalysisKind, as the data-driven tests list them.
    std::unique_ptr<QDialog> open(int analysisKind);

    std::shared_ptr<Workbook> book() const { return m_book; }
    std::vector<std::string> sheetNames() const;
    QString folder() const { return m_folder.path(); }
    QString memoryFile(const QString& name) const { return m_folder.filePath(name); }

    std::vector<Message> messages;
    std::vector<int> helpTopics;

    // Sets controls by name from "control=value;control=value": a drop-down list selects its entry (an
    // empty value leaves it without selection), a text box takes the text, a list selects the entries
    // named in a comma-separated value (nothing else), a check box takes 0 or 1.
    static void set(QWidget* dialog, const QString& settings);
    // The same controls read back in the same form, in the order they are named.
    static QString state(QWidget* dialog, const QString& controls);
    static void click(QWidget* dialog, const QString& button);

    static std::vector<Column> standardData();

private:
    QTemporaryDir m_folder;
    std::shared_ptr<Workbook> m_book;
};

} // namespace vello
