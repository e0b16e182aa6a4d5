// The shared string table of an xlsx file. Reading flattens rich text (the runs of one string are
// joined, and the markup of the runs is kept beside the table) and leaves out phonetic guides; writing
// hands out each distinct text's index once, and writes a kept text's runs back.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vello::files {

class ZipArchive;

class SharedStrings {
public:
    // Reads the table; throws FileError when it passes the bounds of ResourceLimits.h.
    static SharedStrings read(ZipArchive& zip, const std::string& partName);

    // The text of entry `index`, or nullptr when there is none.
    const std::string* text(long long index) const {
        return index >= 0 && static_cast<size_t>(index) < m_texts.size() ? &m_texts[static_cast<size_t>(index)]
                                                                         : nullptr;
    }
    // The index of `text`, added when new.
    std::size_t indexOf(std::string_view text);
    std::size_t size() const { return m_texts.size(); }
    std::size_t references() const { return m_references; }
    // The markup of the entries with runs ("<si>...</si>"), by their joined text, as read.
    const std::unordered_map<std::string, std::string>& richTexts() const { return m_rich; }
    // Entries with these texts are written with the markup given.
    void setRichTexts(const std::unordered_map<std::string, std::string>& rich) { m_rich = rich; }
    // The sharedStrings part.
    std::string toXml() const;

private:
    std::unordered_map<std::string, std::string> m_rich;
    std::vector<std::string> m_texts;
    std::unordered_map<std::string, std::size_t> m_index;
    std::size_t m_references = 0;
};

} // namespace vello::files
