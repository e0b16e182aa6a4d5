// Runs a function when the scope ends, however it ends: the busy pointer, the hidden spreadsheet and the
// unprotected workbook must never outlive the command that set them.
#pragma once

#include <utility>

namespace vello {

template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { runNow(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // Runs the function now instead of at the end of the scope; later calls do nothing.
    void runNow()
    {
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
