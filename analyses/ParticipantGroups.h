// ParticipantGroups: the trials of a long table grouped by participant (and condition), for the analyses
// that write one row per participant. A participant's trials may lie anywhere in the table; the rows of
// the output count them with COUNTIFS and an equality criterion on the ID, so the grouping here follows
// that criterion's rules: a number and a text that reads as that number are one ID, and text IDs match
// without regard to letter case.
#pragma once

#include "core/CellValue.h"
#include "core/Variable.h"

#include <optional>
#include <string>
#include <vector>

namespace vello {

// One row of the output: a participant, or a participant in one condition.
struct ParticipantGroup {
    CellValue participant;            // the ID as its first trial holds it
    CellValue level;                  // the condition's level; empty without a condition
    std::size_t participantIndex = 0; // in order of first appearance
    std::size_t levelIndex = 0;
    std::vector<int> rows; // 0-based data rows, ascending
};

struct ParticipantGrouping {
    std::vector<CellValue> participants; // in order of first appearance
    std::vector<CellValue> levels;       // in order of first appearance; empty without a condition
    // Condition by condition (levels in order), within a level participants in order of first appearance;
    // only the combinations that hold trials.
    std::vector<ParticipantGroup> groups;
    // The groups of one level, as [first, last) into `groups`.
    std::pair<std::size_t, std::size_t> levelGroups(std::size_t level) const;
};

// The refusal for an ID variable (participant or condition) the grouping cannot use: another number of
// observations than the data (`dataSubject`, `dataSize`), a blank cell, a Boolean or error value, a text
// the counting formulas would read as a pattern (*, ?, ~), a number whose 15-digit text is not itself.
// `subject` leads the message ("The Participant variable"). Nothing when every cell is usable.
std::optional<std::string> idVariableProblem(const Variable& ids, const std::string& subject,
                                             const std::string& dataSubject, const Variable& data);

// Groups the rows of the data; call only after idVariableProblem passed for both variables.
ParticipantGrouping groupParticipants(const Variable& participant, const Variable* condition);

// The text an ID shows in messages and notes.
std::string idText(const CellValue& id);

// The data cells of a variable, top to bottom.
std::vector<CellValue> observationCells(const Variable& v);

// "P01, P02, P07": names joined for a note.
std::string listedNames(const std::vector<std::string>& names);

} // namespace vello
