// The number format codes the Format Cells dialog writes for each category, and the decimals buttons'
// change of a code.
#pragma once

#include <string>

namespace vello::window {

enum class NumberCategory { General, Number, Percent, Scientific, Date, Time, Text, Custom };

struct NumberChoice {
    NumberCategory category = NumberCategory::General;
    int decimals = 2;       // Number, Percent, Scientific
    bool thousands = false; // Number
    std::string custom;     // Custom: the code as typed
};

// The code of a choice: Number with 2 decimals and separators "#,##0.00", Percent with 1 "0.0%", ...
std::string numberFormatCode(const NumberChoice& choice);
// The choice a code stands for, as the dialog opens on it (an unknown code is Custom).
NumberChoice numberChoice(const std::string& code);
// The code with one decimal more (delta 1) or less (-1) in each numeric section; General takes the
// decimals the value shows (`shown`, its General text) as its start.
std::string changeDecimals(const std::string& code, int delta, const std::string& shown);

} // namespace vello::window
