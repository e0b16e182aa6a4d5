// The defined names of a workbook: storage, lookup by scope and the rules for valid names.
#include "spreadsheet/model/DefinedNames.h"

#include "core/CellArea.h"
#include "spreadsheet/formula/ValueOps.h"

namespace vello::engine {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of UTF-8 sequences count as letters, as the formula lexer reads them.
bool isLetter(char c) { return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80; }

// A1 ... XFD1048576, with or without "$".
bool readsAsA1(std::string_view s) {
    std::size_t p = 0;
    if (p < s.size() && s[p] == '$') ++p;
    const std::size_t letters = p;
    while (p < s.size() && isAsciiLetter(s[p])) ++p;
    if (p == letters || p - letters > 3) return false;
    if (!parseColumnLetters(s.substr(letters, p - letters))) return false;
    if (p < s.size() && s[p] == '$') ++p;
    const std::size_t digits = p;
    while (p < s.size() && isDigit(s[p])) ++p;
    return p == s.size() && p > digits;
}

// R, C, RC, R1, C1, R1C1, R[1]C ...: what reads as a cell in the row-and-column notation.
bool readsAsR1C1(std::string_view s) {
    std::size_t p = 0;
    auto part = [&](char letter) {
        if (p >= s.size() || (s[p] != letter && s[p] != letter + 32)) return false;
        ++p;
        while (p < s.size() && isDigit(s[p])) ++p;
        return true;
    };
    const bool row = part('R');
    const bool column = part('C');
    return (row || column) && p == s.size();
}

} // namespace

std::string DefinedNames::key(std::string_view name, int sheetId) {
    std::string k = upperCase(name);
    k += '\0';
    k += std::to_string(sheetId);
    return k;
}

const DefinedName* DefinedNames::find(std::string_view name, int sheetId) const {
    if (m_names.empty()) return nullptr;
    auto it = m_index.find(key(name, sheetId));
    return it == m_index.end() ? nullptr : &m_names[it->second];
}

const DefinedName* DefinedNames::resolve(std::string_view name, int formulaSheetId, int writtenSheetId) const {
    if (m_names.empty()) return nullptr;
    if (const DefinedName* local = find(name, writtenSheetId > 0 ? writtenSheetId : formulaSheetId)) return local;
    return find(name, 0);
}

void DefinedNames::define(DefinedName name) {
    const std::string k = key(name.name, name.sheetId);
    if (auto it = m_index.find(k); it != m_index.end()) {
        m_names[it->second] = std::move(name);
        return;
    }
    m_index.emplace(k, m_names.size());
    m_names.push_back(std::move(name));
}

bool DefinedNames::remove(std::string_view name, int sheetId) {
    auto it = m_index.find(key(name, sheetId));
    if (it == m_index.end()) return false;
    m_names.erase(m_names.begin() + static_cast<long>(it->second));
    reindex();
    return true;
}

void DefinedNames::removeSheet(int sheetId) {
    std::erase_if(m_names, [&](const DefinedName& n) { return n.sheetId == sheetId; });
    reindex();
}

void DefinedNames::reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) m_index[key(m_names[i].name, m_names[i].sheetId)] = i;
}

std::string DefinedNames::problem(std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return "A name cannot be empty.";
    std::size_t characters = 0;
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (characters > 255) return "The name " + quoted + " is longer than the 255 characters a name may have.";
    if (!isLetter(name[0]) && name[0] != '_' && name[0] != '\\')
        return "The name " + quoted + " is not valid: a name must start with a letter, an underscore or a backslash.";
    for (char c : name)
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '.' && c != '\\')
            return "The name " + quoted +
                   " is not valid: a name may hold only letters, digits, periods and underscores (no blanks).";
    if (readsAsA1(name) || readsAsR1C1(name))
        return "The name " + quoted + " is not valid: it reads as a cell reference.";
    if (equalsIgnoreCase(name, "TRUE") || equalsIgnoreCase(name, "FALSE"))
        return "The name " + quoted + " is not valid: it reads as a logical value.";
    return {};
}

} // namespace vello::engine
