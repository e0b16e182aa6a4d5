// vello-batch's choices for reading a text input (--delimiter, --decimal, --encoding, --dates) and a
// statistics program's data file (--value-labels), which every command accepts beside its own options, and the printing of what opening a file noticed.
#pragma once

#include "core/Application.h"
#include "core/UserInterface.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/files/WorkbookFiles.h"

#include <string>
#include <vector>

namespace vello::batch {

// Takes the text-import options out of `args` and keeps them for textImportChoices() in place of those of
// an earlier command line; throws UsageError for a missing value or one it does not know.
void takeTextImportArguments(std::vector<std::string>& args);
const files::TextImportChoices& textImportChoices();
// `settings` with the text-import choices of the command line.
engine::EngineSettings withTextImportChoices(engine::EngineSettings settings = {});
// The usage line of the options.
extern const char* const kTextImportUsage;

// Prints what the spreadsheet notices while it works (text read otherwise than a column suggests,
// content a file loses on opening) to standard error, so that nothing changes silently.
class NoticePrinter : public UserInterface {
public:
    void showNotice(const std::string& title, const std::string& text) override;
};
// Attaches vello-batch's user interface (these notices and the save warnings) to `app`.
void printNoticesOf(Application& app);

} // namespace vello::batch
