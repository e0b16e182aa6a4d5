// vello-batch's analysis commands: the variables named on the command line, the builder, the save.
#include "app/batch/AnalysisCommands.h"

#include "analyses/DescriptiveStatisticsAnalysis.h"
#include "analyses/FuzzySdtAnalysis.h"
#include "analyses/LensAnalysis.h"
#include "analyses/LensJudgesAnalysis.h"
#include "analyses/RocAnalysis.h"
#include "analyses/SdtAnalysis.h"
#include "analyses/SkillScoreAnalysis.h"
#include "app/batch/BatchSession.h"
#include "core/CellArea.h"
#include "core/HostError.h"
#include "core/Sheet.h"
#include "workbooks/ExcelInterface.h"

#include <iostream>
#include <set>

namespace vello::batch {

namespace {

using Use = OptionSyntax::Use;

const OptionSyntax kSheet{"sheet", "NAME", Use::Optional};
const OptionSyntax kZeroIntercept{"zero-intercept", "", Use::Optional};

const CommandSyntax kSdt{"sdt",
                       {kSheet,
                        {"criterion", "VAR", Use::Expected},
                        {"criterion-threshold", "TEXT", Use::Expected},
                        {"judgment", "VAR", Use::Expected},
                        {"relation", "REL", Use::Expected},
                        {"judgment-threshold", "TEXT", Use::Expected},
                        {"participant", "VAR", Use::Optional},
                        {"condition", "VAR", Use::Optional}}};
const CommandSyntax kRoc{"roc",
                       {kSheet,
                        {"criterion", "VAR", Use::Expected},
                        {"criterion-threshold", "TEXT", Use::Expected},
                        {"rating", "VAR", Use::Expected},
                        {"lower-means-signal", "", Use::Optional},
                        {"participant", "VAR", Use::Optional}}};
const CommandSyntax kFuzzySdt{"fuzzy-sdt",
                             {kSheet,
                              {"s", "VAR", Use::Expected},
                              {"r", "VAR", Use::Expected},
                              {"participant", "VAR", Use::Optional}}};
const CommandSyntax kDescriptive{"descriptive", {kSheet, {"variable", "VAR", Use::Repeated}}};
const CommandSyntax kSkillScore{"skill-score",
                              {kSheet, {"judgment", "VAR", Use::Expected}, {"criterion", "VAR", Use::Expected}}};
const CommandSyntax kCueCorrelations{"cue-correlations",
                                   {kSheet,
                                    {"cue", "VAR", Use::Repeated},
                                    {"criterion", "VAR", Use::Unlisted},
                                    {"judgment", "VAR", Use::Unlisted},
                                    {"zero-intercept", "", Use::Unlisted}}};
const std::vector<OptionSyntax> kLensOptions = {kSheet,
                                              {"criterion", "VAR", Use::Expected},
                                              {"judgment", "VAR", Use::Expected},
                                              {"cue", "VAR", Use::Repeated},
                                              kZeroIntercept};
const CommandSyntax kLensModel{"lens-model", kLensOptions};
const CommandSyntax kSubsetRegression{"subset-regression", kLensOptions};
const CommandSyntax kLensJudges{"lens-judges",
                              {kSheet,
                               {"criterion", "VAR", Use::Expected},
                               {"judgment", "VAR", Use::Repeated},
                               {"cue", "VAR", Use::Repeated},
                               {"judge-id", "VAR", Use::Optional},
                               kZeroIntercept}};

// The worksheet of a command's study and the variables on it, looked up by the names the options give.
class Study {
public:
    Study(const Session& session, const Arguments& a) : m_arguments(a), m_sheet(session.worksheet(a.value("sheet"))) {
        session.book()->activate();
        m_sheet->activate();
        m_variables = GetVariables(m_sheet);
    }

    // The variable named by `option`, or nothing when the option is absent (the analysis then refuses
    // with its dialog's message).
    std::optional<Variable> chosen(const std::string& option) const {
        if (!m_arguments.has(option)) return std::nullopt;
        return variable(m_arguments.text(option));
    }
    // The variables named by every `option` given, in order; a variable named twice is refused.
    std::vector<Variable> list(const std::string& option) const {
        std::vector<Variable> out;
        std::set<std::string> seen;
        for (const std::string& name : m_arguments.all(option)) {
            if (!seen.insert(name).second)
                throw Refusal("The variable " + name + " is named twice with --" + option + ".");
            out.push_back(variable(name));
        }
        return out;
    }

private:
    // A name picks a variable only when it is the name of exactly one: of two columns under the same
    // name, the first would silently stand in for both.
    Variable variable(const std::string& name) const {
        std::vector<const Variable*> named;
        for (const Variable& v : m_variables)
            if (v.GetName() == name) named.push_back(&v);
        if (named.empty())
            throw Refusal("There is no variable named " + name + " on the worksheet " + m_sheet->name() + ".");
        if (named.size() > 1) {
            std::string columns;
            for (std::size_t i = 0; i < named.size(); ++i)
                columns += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + columnLetters(named[i]->GetColumn());
            throw Refusal("The worksheet " + m_sheet->name() + " has " + std::to_string(named.size()) +
                          " variables named " + name + " (columns " + columns +
                          "); rename them so that each name is used once.");
        }
        return *named.front();
    }

    const Arguments& m_arguments;
    std::shared_ptr<Worksheet> m_sheet;
    std::vector<Variable> m_variables;
};

void refuseIf(const std::optional<Message>& m) {
    if (m) throw Refusal(m->text);
}

// Runs an analysis command: opens the session and the study, lets `build` validate and build (it returns
// the added sheet, or throws Refusal), saves and prints the sheet's name.
int runAnalysis(const CommandSyntax& syntax, const std::vector<std::string>& words,
                const std::function<std::shared_ptr<Worksheet>(const Arguments&, const Study&, Session&)>& build) {
    return runCommand(syntax, words, [&](const Arguments& a) {
        Session session(a.input);
        Study study(session, a);
        std::shared_ptr<Worksheet> added;
        try {
            added = build(a, study, session);
        } catch (const HostError& e) {
            // What the spreadsheet refuses while an analysis is built (a regression of data it cannot
            // fit) is a refusal of the data, as the checks before it are: not a file problem.
            throw Refusal(e.what());
        }
        if (!added) throw Refusal("Nothing was built.");
        const std::string name = added->name();
        session.save(a.output);
        std::cout << name << "\n";
        return kDone;
    });
}

LensAnalysis lensChoices(const Arguments& a, const Study& s) {
    LensAnalysis lens;
    lens.criterion = s.chosen("criterion");
    lens.judgment = s.chosen("judgment");
    lens.cues = s.list("cue");
    lens.zeroIntercept = a.flag("zero-intercept");
    return lens;
}

} // namespace

int runSdtCommand(const std::vector<std::string>& words) {
    return runAnalysis(kSdt, words, [](const Arguments& a, const Study& s, Session& session) {
        SdtAnalysis sdt;
        sdt.criterion = s.chosen("criterion");
        sdt.judgment = s.chosen("judgment");
        sdt.criterionThreshold = a.text("criterion-threshold");
        sdt.judgmentThreshold = a.text("judgment-threshold");
        sdt.relation = a.text("relation");
        sdt.participant = s.chosen("participant");
        sdt.condition = s.chosen("condition");
        refuseIf(sdt.Validate());
        return sdt.Build(session.book());
    });
}

int runRocCommand(const std::vector<std::string>& words) {
    return runAnalysis(kRoc, words, [](const Arguments& a, const Study& s, Session& session) {
        RocAnalysis roc;
        roc.criterion = s.chosen("criterion");
        roc.rating = s.chosen("rating");
        roc.criterionThreshold = a.text("criterion-threshold");
        roc.lowerMeansSignal = a.flag("lower-means-signal");
        roc.participant = s.chosen("participant");
        refuseIf(roc.Validate());
        return roc.Build(session.book());
    });
}

int runFuzzySdtCommand(const std::vector<std::string>& words) {
    return runAnalysis(kFuzzySdt, words, [](const Arguments&, const Study& s, Session& session) {
        FuzzySdtAnalysis fuzzy;
        fuzzy.s = s.chosen("s");
        fuzzy.r = s.chosen("r");
        fuzzy.participant = s.chosen("participant");
        refuseIf(fuzzy.Validate());
        return fuzzy.Build(session.book());
    });
}

int runDescriptiveCommand(const std::vector<std::string>& words) {
    return runAnalysis(kDescriptive, words, [](const Arguments&, const Study& s, Session& session) {
        DescriptiveStatisticsAnalysis descriptive;
        descriptive.variables = s.list("variable");
        if (descriptive.variables.empty()) throw Refusal("Name at least one variable with --variable.");
        refuseIf(descriptive.Validate());
        return descriptive.Build(session.book());
    });
}

int runSkillScoreCommand(const std::vector<std::string>& words) {
    return runAnalysis(kSkillScore, words, [](const Arguments&, const Study& s, Session& session) {
        SkillScoreAnalysis skill;
        skill.judgment = s.chosen("judgment");
        skill.criterion = s.chosen("criterion");
        refuseIf(skill.Validate());
        return skill.Build(session.book());
    });
}

int runCueCorrelationsCommand(const std::vector<std::string>& words) {
    return runAnalysis(kCueCorrelations, words, [](const Arguments& a, const Study& s, Session& session) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateCues());
        return lens.BuildCueCorrelations(session.book());
    });
}

int runLensModelCommand(const std::vector<std::string>& words) {
    return runAnalysis(kLensModel, words, [](const Arguments& a, const Study& s, Session& session) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateModel());
        return lens.BuildModel(session.book());
    });
}

int runSubsetRegressionCommand(const std::vector<std::string>& words) {
    return runAnalysis(kSubsetRegression, words, [](const Arguments& a, const Study& s, Session& session) {
        LensAnalysis lens = lensChoices(a, s);
        refuseIf(lens.ValidateSubsetRegression());
        return lens.BuildSubsetRegression(session.book());
    });
}

int runLensJudgesCommand(const std::vector<std::string>& words) {
    return runAnalysis(kLensJudges, words, [](const Arguments& a, const Study& s, Session& session) {
        LensJudgesAnalysis judges;
        judges.criterion = s.chosen("criterion");
        judges.judgments = s.list("judgment");
        judges.judgesInRows = a.has("judge-id");
        judges.judgeId = s.chosen("judge-id");
        judges.cues = s.list("cue");
        judges.zeroIntercept = a.flag("zero-intercept");
        refuseIf(judges.Validate());
        return judges.Build(session.book());
    });
}

std::vector<Command> analysisCommands() {
    return {
        {kSdt, runSdtCommand},
        {kRoc, runRocCommand},
        {kFuzzySdt, runFuzzySdtCommand},
        {kDescriptive, runDescriptiveCommand},
        {kSkillScore, runSkillScoreCommand},
        {kCueCorrelations, runCueCorrelationsCommand},
        {kLensModel, runLensModelCommand},
        {kSubsetRegression, runSubsetRegressionCommand},
        {kLensJudges, runLensJudgesCommand},
    };
}

} // namespace vello::batch
