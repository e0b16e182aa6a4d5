// vello-batch's analysis subcommands: argument reading, the spreadsheet session, builder, save.
#include "app/batch/AnalysisCommands.h"

#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "app/batch/BatchSession.h"
#include "app/batch/TextImportArguments.h"
#include "core/CellArea.h"
#include "core/HostError.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace vello {

namespace {

constexpr int kDone = 0, kFailed = 1, kRefused = 2;

// A usage mistake or a refused choice, reported on standard error with exit status 2.
struct Refusal {
    std::string text;
};

struct Arguments {
    std::string input;
    std::map<std::string, std::vector<std::string>> options;
    std::set<std::string> flags;

    bool has(const std::string& name) const { return options.count(name) > 0; }
    const std::string& one(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end()) throw Refusal{"--" + name + " is missing."};
        return it->second.back();
    }
    std::vector<std::string> all(const std::string& name) const {
        auto it = options.find(name);
        return it == options.end() ? std::vector<std::string>{} : it->second;
    }
};

// Reads IN and the options; `valued` names the options that take a value, `flagNames` those that don't.
Arguments readArguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                        const std::set<std::string>& flagNames) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "-o" || word == "--output") {
            if (i + 1 >= args.size()) throw Refusal{word + " needs the output file."};
            a.options["output"].push_back(args[++i]);
        } else if (word.rfind("--", 0) == 0) {
            std::string name = word.substr(2);
            if (flagNames.count(name)) {
                a.flags.insert(name);
            } else if (valued.count(name) || name == "sheet") {
                if (i + 1 >= args.size()) throw Refusal{word + " needs a value."};
                a.options[name].push_back(args[++i]);
            } else {
                throw Refusal{"Unknown option " + word + "."};
            }
        } else if (a.input.empty()) {
            a.input = word;
        } else {
            throw Refusal{"Unexpected argument " + word + "."};
        }
    }
    if (a.input.empty()) throw Refusal{"The input workbook file is missing."};
    if (!a.has("output")) throw Refusal{"The output file (-o OUT.xlsx) is missing."};
    if (auto problem = batch::outputNameProblem(a.one("output"))) throw Refusal{*problem};
    return a;
}

std::string executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The spreadsheet application of one command, released when the command ends. Nothing is quit: the
// result has been saved, and there is nobody to answer a save prompt.
struct Session {
    // Declared first, so it is destroyed last: after every handle into the application, and also when the
    // constructor below fails half way.
    struct ApplicationRelease {
        ~ApplicationRelease() { ExcelApp.reset(); }
    } release;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> sheet;
    std::vector<Variable> variables;

    explicit Session(const Arguments& a) {
        engine::EngineSettings settings = batch::withTextImportChoices();
        settings.applicationFolder = executableFolder();
        StartExcel(engine::applicationFactory(settings), [](const Message& m) { std::cerr << m.text << "\n"; });
        batch::printNoticesOf(*ExcelApp);
        book = ExcelApp->openWorkbook(a.input);
        if (a.has("sheet")) {
            sheet = book->worksheet(a.one("sheet"));
            if (!sheet) throw Refusal{"The workbook has no worksheet named " + a.one("sheet") + "."};
        } else if (book->worksheetCount() == 1) {
            sheet = book->worksheet(1);
        } else {
            throw Refusal{"The workbook has " + std::to_string(book->worksheetCount()) +
                          " worksheets; name one with --sheet."};
        }
        book->activate();
        sheet->activate();
        variables = GetVariables(sheet);
    }
    // A name picks a variable only when it is the name of exactly one: of two columns under the same
    // name, the first would silently stand in for both.
    Variable variable(const std::string& name) const {
        std::vector<const Variable*> named;
        for (const Variable& v : variables)
            if (v.GetName() == name) named.push_back(&v);
        if (named.empty())
            throw Refusal{"There is no variable named " + name + " on the worksheet " + sheet->name() + "."};
        if (named.size() > 1) {
            std::string columns;
            for (std::size_t i = 0; i < named.size(); ++i)
                columns += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + columnLetters(named[i]->GetColumn());
            throw Refusal{"The worksheet " + sheet->name() + " has " + std::to_string(named.size()) +
                          " variables named " + name + " (columns " + columns +
                          "); rename them so that each name is used once."};
        }
        return *named.front();
    }
    std::optional<Variable> chosen(const Arguments& a, const std::string& option) const {
        if (!a.has(option)) return std::nullopt;
        return variable(a.one(option));
    }
    std::vector<Variable> list(const Arguments& a, const std::string& option) const {
        std::vector<Variable> out;
        std::set<std::string> seen;
        for (const std::string& name : a.all(option)) {
            if (!seen.insert(name).second) throw Refusal{"The variable " + name + " is named twice with --" + option + "."};
            out.push_back(variable(name));
        }
        return out;
    }
};

// Runs one command: reads the arguments, opens the session, lets `build` validate and build (it returns
// the added sheet, or throws Refusal), saves and prints the sheet's name.
int runCommand(const std::vector<std::string>& args, const std::set<std::string>& valued,
               const std::set<std::string>& flagNames,
               const std::function<std::shared_ptr<Worksheet>(const Arguments&, Session&)>& build) {
    try {
        Arguments a = readArguments(args, valued, flagNames);
        Session session(a);
        std::shared_ptr<Worksheet> added = build(a, session);
        if (!added) throw Refusal{"Nothing was built."};
        std::string name = added->name();
        session.book->saveAs(a.one("output"));
        std::cout << name << "\n";
        return kDone;
    } catch (const Refusal& r) {
        std::cerr << r.text << "\n";
        return kRefused;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return kFailed;
    }
}

void refuseIf(const std::optional<Message>& m) {
    if (m) throw Refusal{m->text};
}

} // namespace

int runSdtCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"criterion", "criterion-threshold", "judgment", "relation", "judgment-threshold"}, {},
                      [](const Arguments& a, Session& s) {
                          SdtAnalysis sdt;
                          sdt.criterion = s.chosen(a, "criterion");
                          sdt.judgment = s.chosen(a, "judgment");
                          sdt.criterionThreshold = a.has("criterion-threshold") ? a.one("criterion-threshold") : "";
                          sdt.judgmentThreshold = a.has("judgment-threshold") ? a.one("judgment-threshold") : "";
                          sdt.relation = a.has("relation") ? a.one("relation") : "";
                          refuseIf(sdt.Validate());
                          return sdt.Build(s.book);
                      });
}

int runRocCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"criterion", "criterion-threshold", "rating"}, {"lower-means-signal"},
                      [](const Arguments& a, Session& s) {
                          RocAnalysis roc;
                          roc.criterion = s.chosen(a, "criterion");
                          roc.rating = s.chosen(a, "rating");
                          roc.criterionThreshold = a.has("criterion-threshold") ? a.one("criterion-threshold") : "";
                          roc.lowerMeansSignal = a.flags.count("lower-means-signal") > 0;
                          refuseIf(roc.Validate());
                          return roc.Build(s.book);
                      });
}

int runFuzzySdtCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"s", "r"}, {}, [](const Arguments& a, Session& s) {
        FuzzySdtAnalysis fuzzy;
        fuzzy.s = s.chosen(a, "s");
        fuzzy.r = s.chosen(a, "r");
        refuseIf(fuzzy.Validate());
        return fuzzy.Build(s.book);
    });
}

int runDescriptiveCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"variable"}, {}, [](const Arguments& a, Session& s) {
        DescriptiveStatisticsAnalysis descriptive;
        descriptive.variables = s.list(a, "variable");
        if (descriptive.variables.empty()) throw Refusal{"Name at least one variable with --variable."};
        refuseIf(descriptive.Validate());
        return descriptive.Build(s.book);
    });
}

int runSkillScoreCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"judgment", "criterion"}, {}, [](const Arguments& a, Session& s) {
        SkillScoreAnalysis skill;
        skill.judgment = s.chosen(a, "judgment");
        skill.criterion = s.chosen(a, "criterion");
        refuseIf(skill.Validate());
        return skill.Build(s.book);
    });
}

namespace {

LensAnalysis lensChoices(const Arguments& a, const Session& s) {
    LensAnalysis lens;
    lens.criterion = s.chosen(a, "criterion");
    lens.judgment = s.chosen(a, "judgment");
    lens.cues = s.list(a, "cue");
    lens.zeroIntercept = a.flags.count("zero-intercept") > 0;
    return lens;
}

const std::set<std::string> kLensOptions = {"criterion", "judgment", "cue"};

} // namespace

int runCueCorrelationsCommand(const std::vector<std::string>& args) {
    return runCommand(args, kLensOptions, {"zero-intercept"}, [](const Arguments& a, Session& s) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateCues());
        return lens.BuildCueCorrelations(s.book);
    });
}

int runLensModelCommand(const std::vector<std::string>& args) {
    return runCommand(args, kLensOptions, {"zero-intercept"}, [](const Arguments& a, Session& s) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateModel());
        return lens.BuildModel(s.book);
    });
}

int runSubsetRegressionCommand(const std::vector<std::string>& args) {
    return runCommand(args, kLensOptions, {"zero-intercept"}, [](const Arguments& a, Session& s) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateSubsetRegression());
        return lens.BuildSubsetRegression(s.book);
    });
}

int runLensJudgesCommand(const std::vector<std::string>& args) {
    return runCommand(args, {"criterion", "judgment", "cue", "judge-id"}, {"zero-intercept"},
                      [](const Arguments& a, Session& s) {
                          LensJudgesAnalysis judges;
                          judges.criterion = s.chosen(a, "criterion");
                          judges.judgments = s.list(a, "judgment");
                          judges.judgesInRows = a.has("judge-id");
                          judges.judgeId = s.chosen(a, "judge-id");
                          judges.cues = s.list(a, "cue");
                          judges.zeroIntercept = a.flags.count("zero-intercept") > 0;
                          refuseIf(judges.Validate());
                          return judges.Build(s.book);
                      });
}

} // namespace vello
