// The standard colour palette and the date-format test.
#include "core/Formats.h"

#include <array>
#include <cctype>

namespace vello {

unsigned paletteColor(int entry) {
    static constexpr std::array<unsigned, 56> kPalette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    if (entry < 1 || entry > 56) return 0xFFFFFF;
    return kPalette[static_cast<size_t>(entry - 1)];
}

xl::ColorIndex nearestPaletteIndex(unsigned rgb) {
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i <= 56; ++i) {
        unsigned p = paletteColor(i);
        long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
        long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
        long db = static_cast<long>(p & 0xFF) - static_cast<long>(rgb & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return xl::ColorIndex{best};
}

bool isDateFormat(const std::string& f) {
    if (f.empty() || f == "General" || f == "@") return false;
    bool inQuote = false, inBracket = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (inQuote) {
            if (c == '"') inQuote = false;
            continue;
        }
        if (inBracket) {
            if (c == ']') inBracket = false;
            continue;
        }
        if (c == '"') inQuote = true;
        else if (c == '[') {
            // Elapsed-time brackets [h], [mm], [ss] are time formats; colour and locale brackets are not.
            if (i + 1 < f.size()) {
                char n = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i + 1])));
                if (n == 'h' || n == 'm' || n == 's') return true;
            }
            inBracket = true;
        } else if (c == '\\' || c == '_' || c == '*') ++i;
        else {
            char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (l == 'd' || l == 'y' || l == 'h' || l == 's' || l == 'm') return true;
        }
    }
    return false;
}

} // namespace vello
