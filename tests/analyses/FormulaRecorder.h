// Records the formula texts the analyses compose, as they compose them, per sheet and cell; the
// spreadsheet itself reports formulas in its own normalised spelling.
#pragma once

#include "analyses/OutputSheet.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vello::test {

class FormulaRecorder {
public:
    FormulaRecorder() {
        setFormulaObserver([this](const std::string& sheet, int row, int column, const std::string& formula) {
            m_formulas[{sheet, row, column}] = formula;
            m_order.push_back({sheet, row, column});
        });
    }
    ~FormulaRecorder() { setFormulaObserver({}); }
    FormulaRecorder(const FormulaRecorder&) = delete;
    FormulaRecorder& operator=(const FormulaRecorder&) = delete;

    std::string at(const std::string& sheet, int row, int column) const {
        auto it = m_formulas.find({sheet, row, column});
        return it == m_formulas.end() ? std::string("(none)") : it->second;
    }
    // The cells written on `sheet`, in writing order, as (row, column).
    std::vector<std::pair<int, int>> order(const std::string& sheet) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& [s, r, c] : m_order)
            if (s == sheet) out.push_back({r, c});
        return out;
    }

private:
    std::map<std::tuple<std::string, int, int>, std::string> m_formulas;
    std::vector<std::tuple<std::string, int, int>> m_order;
};

} // namespace vello::test
