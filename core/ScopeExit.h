// Runs a function when the scope ends, however it ends: a state a command sets (the busy pointer, the
// hidden spreadsheet, the unprotected workbook, a disabled window) must never outlive the command.
// Standard C++ only, so the builders and the windows share it.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

namespace vello {

template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    // Runs during unwinding too, where a second exception would end the program: a failure of the
    // function is reported on standard error instead.
    ~ScopeExit() {
        try {
            runNow();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "VELLO: %s\n", error.what());
        }
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // Runs the function now instead of at the end of the scope; later calls do nothing.
    void runNow() {
        if (m_armed) {
            m_armed = false;
            m_f();
        }
    }

private:
    F m_f;
    bool m_armed = true;
};

} // namespace vello
