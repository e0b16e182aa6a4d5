// vello-batch regress and descr.
#include "app/batch/ToolPakCommands.h"

#include "app/batch/BatchSession.h"
#include "core/CellArea.h"
#include "core/HostError.h"
#include "core/Range.h"
#include "core/Sheet.h"
#include "workbooks/ExcelInterface.h"

#include <iostream>

namespace vello::batch {

namespace {

using Use = OptionSyntax::Use;

const CommandSyntax kRegress{"regress",
                           {{"sheet", "NAME", Use::Optional},
                            {"y", "RANGE", Use::Required},
                            {"x", "RANGE", Use::Required},
                            {"labels", "", Use::Optional},
                            {"zero-intercept", "", Use::Optional}}};
const CommandSyntax kDescr{"descr", {{"sheet", "NAME", Use::Optional}, {"input", "RANGE", Use::Required}}};

Range rangeOn(Worksheet& sheet, const std::string& address) {
    auto area = parseAreaAddress(address);
    if (!area) throw UsageError("\"" + address + "\" is not a range in A1 form.");
    return Range(sheet.shared_from_this(), *area);
}

// Runs the add-in's procedure `name`; its refusal (a HostError) is the user's choice refused.
void runProcedure(Session& session, const std::string& name, const std::vector<RunArgument>& arguments) {
    try {
        session.app().run(AnalysisAddInFile + "!" + name, arguments);
    } catch (const HostError& e) {
        throw Refusal(e.what());
    }
}

} // namespace

int runRegressCommand(const std::vector<std::string>& words) {
    return runCommand(kRegress, words, [](const Arguments& a) {
        Session session(a.input);
        auto sheet = session.worksheet(a.value("sheet"));
        Range y = rangeOn(*sheet, a.required("y"));
        Range x = rangeOn(*sheet, a.required("x"));
        auto target = session.book()->addWorksheet();
        runProcedure(session, "Regress",
                     {y, x, CellValue::boolean(a.flag("zero-intercept")), CellValue::boolean(a.flag("labels")),
                      std::monostate{}, target->cells(1, 1), CellValue::boolean(true), CellValue::boolean(false),
                      CellValue::boolean(false), CellValue::boolean(false), std::monostate{},
                      CellValue::boolean(false)});
        session.save(a.output);
        std::cout << target->name() << "\n";
        return kDone;
    });
}

int runDescrCommand(const std::vector<std::string>& words) {
    return runCommand(kDescr, words, [](const Arguments& a) {
        Session session(a.input);
        auto sheet = session.worksheet(a.value("sheet"));
        Range input = rangeOn(*sheet, a.required("input"));
        runProcedure(session, "Descr",
                     {input, CellValue::text(""), CellValue::text("C"), CellValue::boolean(false),
                      CellValue::boolean(true)});
        const std::string added = session.book()->activeSheet()->name();
        session.save(a.output);
        std::cout << added << "\n";
        return kDone;
    });
}

std::vector<Command> toolPakCommands() { return {{kRegress, runRegressCommand}, {kDescr, runDescrCommand}}; }

} // namespace vello::batch
