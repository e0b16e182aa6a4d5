// The oracle files of the analyses' tests (tests/analyses/oracles): comma-separated tables written by the
// R scripts there, read back, and a sheet compared cell by cell with a table of expected values.
#pragma once

#include "core/Sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vello::test {

inline std::string oracleFile(const std::string& name) { return std::string(VELLO_ORACLES_DIR) + "/" + name; }

// The rows after the header line, split at commas (the files hold no quoted fields).
inline std::vector<std::vector<std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

// Compares `sheet` with a table of row, column, value: a number within the relative tolerance
// `tolerance(row, column)` gives, "error" an error value, "text" any text. Returns the numbers compared.
inline int compareWithOracle(const Worksheet& sheet, const std::string& path,
                             const std::function<double(int, int)>& tolerance = {}) {
    int checked = 0;
    for (const auto& e : readCsv(path)) {
        const int row = std::stoi(e[0]), column = std::stoi(e[1]);
        const CellValue v = sheet.value(row, column);
        SCOPED_TRACE("row " + e[0] + " column " + e[1] + ": " + v.toDisplayText());
        if (e[2] == "error") {
            EXPECT_TRUE(v.isError());
            continue;
        }
        if (e[2] == "text") {
            EXPECT_TRUE(v.isText());
            continue;
        }
        EXPECT_TRUE(v.isNumber());
        if (!v.isNumber()) continue;
        const double expected = std::stod(e[2]), relative = tolerance ? tolerance(row, column) : 1e-9;
        EXPECT_NEAR(v.asNumber(), expected, relative * std::fabs(expected) + 1e-14);
        ++checked;
    }
    return checked;
}

} // namespace vello::test
