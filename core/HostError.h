// The error a failing spreadsheet call throws. Its message is meant for the user: it says what was
// refused and why, in plain words.
#pragma once

#include <stdexcept>
#include <string>

namespace vello {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace vello
