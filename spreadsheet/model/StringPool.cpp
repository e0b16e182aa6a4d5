// Text interning.
#include "spreadsheet/model/StringPool.h"

namespace vello::engine {

std::uint32_t StringPool::intern(std::string_view text) {
    auto it = m_index.find(text);
    if (it != m_index.end()) return it->second;
    auto id = static_cast<std::uint32_t>(m_texts.size());
    m_texts.emplace_back(text);
    m_index.emplace(std::string_view(m_texts.back()), id);
    return id;
}

} // namespace vello::engine
