// Interned texts of one workbook: every text cell stores a small id, so a column of a million "yes" and
// "no" answers holds two strings.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vello::engine {

class StringPool {
public:
    std::uint32_t intern(std::string_view text);
    const std::string& text(std::uint32_t id) const { return m_texts[id]; }
    size_t size() const { return m_texts.size(); }

private:
    std::deque<std::string> m_texts; // a deque keeps the views in m_index valid as it grows
    std::unordered_map<std::string_view, std::uint32_t> m_index;
};

} // namespace vello::engine
