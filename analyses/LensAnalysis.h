// LensAnalysis: the double-systems lens model's three commands over one set of choices (criterion,
// judgment, cues in list order, zero intercept): the cue correlation matrix, the model (both regressions,
// the lens model equation, the skill score block and the diagram) and the full subset regression.
#pragma once

#include "analyses/SubsetRegression.h"
#include "core/Message.h"
#include "core/Variable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vello {

class Workbook;
class Worksheet;

struct LensAnalysis {
    std::optional<Variable> criterion;
    std::optional<Variable> judgment;
    std::vector<Variable> cues; // the selected cues in list order
    bool zeroIntercept = false;

    // The message a failure after validation is reported with, followed by the error's own text.
    static constexpr const char* kComputationFailed = "Errors were reported during the compuation.";

    // The warning shown when the intercept box is ticked on a spreadsheet older than version 11, or nothing.
    // Throws HostError when the version text is not a number.
    static std::optional<Message> InterceptWarning(const std::string& versionText, bool ticked);

    // The cue check of the correlation matrix: refuses an empty selection (a single cue passes), a cue
    // without observations and a cue holding anything but numbers and blank cells.
    std::optional<Message> ValidateCues() const;
    // Adds "Cue Correlations  n": for each pair of cues their correlation and its two-tailed p-value.
    std::shared_ptr<Worksheet> BuildCueCorrelations(const std::shared_ptr<Workbook>& dataBook) const;

    // The model's checks in order (information icon, empty title), then variables without observations or
    // with cells the regressions would misread, and a study too long for the model sheet; or nothing.
    std::optional<Message> ValidateModel() const;
    // ValidateModel's checks of the data, without the one of the model sheet's length: what the lens
    // model of many judges, whose own sheet has a row per judge, asks of each judge.
    std::optional<Message> ValidateModelData() const;
    // Adds "Lens Model  n" and "Lens Model Diagram  n"; the model sheet is returned and left active. A
    // failure throws HostError whose text starts with kComputationFailed.
    std::shared_ptr<Worksheet> BuildModel(const std::shared_ptr<Workbook>& dataBook) const;

    // The subset regression's checks: an empty selection, the limit of SubsetRegression::kMaxCues cues,
    // the model's numeric checks, equal data sizes, and the model's checks of the observations.
    std::optional<Message> ValidateSubsetRegression() const;
    // Adds "Regression  n" with every subset's fit for the criterion, then the judgment. Returns null, with
    // nothing changed, when `progress` cancelled. A failure throws HostError as BuildModel does.
    std::shared_ptr<Worksheet> BuildSubsetRegression(const std::shared_ptr<Workbook>& dataBook,
                                                     const SubsetProgress& progress = {}) const;
};

} // namespace vello
