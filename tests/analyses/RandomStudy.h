// Random studies and a run of every analysis on them, shared by the seeded property test and the
// analysis fuzz target. A study has a few variables of every kind a careless or hostile user brings
// (constant, blank, Boolean, text, error, huge, tiny, collinear, duplicate names, 0 to a few hundred
// rows); the run builds every analysis and both statistics procedures on it through the host interface
// and reports each output cell that is not a number, an error value or a label, and each number that a
// straightforward computation in long double can check and that disagrees with it.
#pragma once

#include "core/CellValue.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vello::test {

// Where a study's choices come from: the bytes of a fuzz input (zeros once they run out) or a seeded
// generator.
class Choices {
public:
    virtual ~Choices() = default;
    virtual std::uint32_t next() = 0;
    // 0 .. bound - 1 (0 for a bound below 2).
    int below(int bound) { return bound < 2 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(bound)); }
    double unit() { return next() / 4294967296.0; }
};

class ByteChoices : public Choices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint32_t next() override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size, m_position = 0;
};

class SeededChoices : public Choices {
public:
    explicit SeededChoices(std::uint32_t seed) : m_generator(seed) {}
    std::uint32_t next() override { return static_cast<std::uint32_t>(m_generator()); }

private:
    std::mt19937 m_generator;
};

struct Study {
    std::vector<std::string> names;
    std::vector<std::vector<CellValue>> columns; // the cells below each name, from row 2
};

Study randomStudy(Choices& choices, int maxRows);

// Writes the study into a new workbook of ExcelApp (which must be started), runs every analysis and both
// procedures with choices drawn from `choices`, closes the workbook and returns the problems found (empty
// when everything held). A refusal or a failure reported with a message is no problem; a crash or a hang is
// left to the caller's harness to see.
std::vector<std::string> runEveryAnalysis(const Study& study, Choices& choices);

} // namespace vello::test
