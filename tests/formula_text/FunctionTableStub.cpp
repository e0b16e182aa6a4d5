// A few functions with the arities of the real library, so that the formula text tests can run while
// the function library is not linked in. Handlers are never called here.
#include "spreadsheet/formula/FunctionTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vello::engine {

namespace {

constexpr std::array kStubFunctions = {
    FunctionInfo{"ABS", 1, 1, nullptr},        FunctionInfo{"AVERAGE", 1, -1, nullptr},
    FunctionInfo{"COUNT", 1, -1, nullptr},     FunctionInfo{"IF", 2, 3, nullptr},
    FunctionInfo{"INDEX", 2, 4, nullptr},      FunctionInfo{"INT", 1, 1, nullptr},
    FunctionInfo{"LOG10", 1, 1, nullptr},      FunctionInfo{"MAX", 1, -1, nullptr},
    FunctionInfo{"MIN", 1, -1, nullptr},       FunctionInfo{"NORM.S.INV", 1, 1, nullptr, true},
    FunctionInfo{"NORMDIST", 4, 4, nullptr},   FunctionInfo{"NORMSINV", 1, 1, nullptr},
    FunctionInfo{"PI", 0, 0, nullptr},         FunctionInfo{"SQRT", 1, 1, nullptr},
    FunctionInfo{"SUM", 1, -1, nullptr},       FunctionInfo{"T.DIST.2T", 2, 2, nullptr, true},
    FunctionInfo{"TDIST", 3, 3, nullptr},      FunctionInfo{"TRUE", 0, 0, nullptr},
};

} // namespace

const FunctionInfo* findFunction(std::string_view name) {
    if (name.size() > 6 && std::equal(name.begin(), name.begin() + 6, "_xlfn.",
                                      [](char a, char b) { return std::tolower(a) == b; }))
        name.remove_prefix(6);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const FunctionInfo& info : kStubFunctions)
        if (info.name == upper) return &info;
    return nullptr;
}

const FunctionInfo& functionAt(int index) { return kStubFunctions.at(static_cast<std::size_t>(index)); }

int functionIndex(const FunctionInfo& info) { return static_cast<int>(&info - kStubFunctions.data()); }

} // namespace vello::engine
