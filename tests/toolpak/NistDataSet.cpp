// Parser of the NIST StRD files kept beside the tests.
#include "NistDataSet.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace vello::toolpak::test {

std::vector<std::vector<double>> NistDataSet::modelColumns() const {
    const int predictors = static_cast<int>(columns.size()) - 1;
    const int parameters = static_cast<int>(estimates.size()) - (hasConstant() ? 1 : 0);
    if (predictors == 1 && parameters > 1) {
        std::vector<std::vector<double>> powers(parameters, std::vector<double>(columns[1].size()));
        for (std::size_t i = 0; i < columns[1].size(); ++i) {
            double p = 1;
            for (int d = 0; d < parameters; ++d) powers[d][i] = p *= columns[1][i];
        }
        return powers;
    }
    return {columns.begin() + 1, columns.end()};
}

NistDataSet readNistDataSet(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    NistDataSet set;
    set.name = path.substr(path.find_last_of('/') + 1);
    set.name = set.name.substr(0, set.name.find('.'));

    std::size_t dataLine = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Data:", 0) == 0) dataLine = i;

    const std::regex parameter(R"(^\s*B(\d+)\s+(\S+)\s+(\S+)\s*$)");
    const std::regex residual(R"(^\s*Standard Deviation\s+(\S+))");
    const std::regex rSquared(R"(^\s*R-Squared\s+(\S+))");
    const std::regex mean(R"(^Sample Mean.*ybar:\s+(\S+))");
    const std::regex deviation(R"(^Sample Standard Deviation.*s:\s+(\S+))");
    std::smatch m;
    for (std::size_t i = 0; i < dataLine; ++i) {
        const std::string& l = lines[i];
        if (std::regex_search(l, m, parameter)) {
            set.estimates[std::stoi(m[1])] = std::stod(m[2]);
            set.estimateDeviations[std::stoi(m[1])] = std::stod(m[3]);
        } else if (std::regex_search(l, m, residual)) {
            set.residualDeviation = std::stod(m[1]);
        } else if (std::regex_search(l, m, rSquared)) {
            set.rSquared = std::stod(m[1]);
        } else if (std::regex_search(l, m, mean)) {
            set.mean = std::stod(m[1]);
        } else if (std::regex_search(l, m, deviation)) {
            set.standardDeviation = std::stod(m[1]);
        }
    }
    for (std::size_t i = dataLine + 1; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::vector<double> values;
        for (std::string field; row >> field;) {
            char* end = nullptr;
            const double v = std::strtod(field.c_str(), &end);
            if (*end != '\0') {
                values.clear();
                break;
            }
            values.push_back(v);
        }
        if (values.empty()) continue;
        if (set.columns.empty()) set.columns.resize(values.size());
        if (values.size() != set.columns.size()) throw std::runtime_error("ragged data in " + path);
        for (std::size_t c = 0; c < values.size(); ++c) set.columns[c].push_back(values[c]);
    }
    return set;
}

double logRelativeError(double value, double certified) {
    const double error = certified == 0 ? std::fabs(value) : std::fabs(value - certified) / std::fabs(certified);
    if (error == 0) return 15;
    return std::min(15.0, -std::log10(error));
}

} // namespace vello::toolpak::test
