// A failing spreadsheet call that carries an error number besides its text, as start-up's refusal of a
// spreadsheet without the analysis add-ins does (number 666).
#pragma once

#include "core/HostError.h"

#include <string>

namespace vello {

class AutomationError : public HostError {
public:
    AutomationError(int number, const std::string& message) : HostError(message), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

} // namespace vello
