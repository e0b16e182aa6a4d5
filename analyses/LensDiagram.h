// LensDiagram: the picture of a fitted lens model drawn with worksheet shapes. The environment (the
// criterion) stands on the left, the judge (the judgment) on the right and the cues between them; a line
// joins each cue to both sides, labelled with its ecological validity (cue-criterion correlation) and its
// cue utilization (cue-judgment correlation); the achievement ra runs across the top.
#pragma once

#include <string>
#include <vector>

namespace vello {

class Worksheet;

struct LensDiagram {
    struct Cue {
        std::string name;
        std::string validity;    // the shown value, already formatted
        std::string utilization;
    };
    std::string criterionName;
    std::string judgmentName;
    std::string achievement; // ra, formatted
    std::vector<Cue> cues;

    // Adds the shapes to `sheet`. The cue rows are spaced so that twelve cues and their labels stay
    // readable; more cues simply make the picture taller.
    void draw(Worksheet& sheet) const;

    // A correlation as the diagram shows it: three decimals, or the error text it evaluated to.
    static std::string formatValue(double value);
};

} // namespace vello
