// The bounds every file reader keeps, so that a hostile or broken file is refused with a message
// instead of exhausting memory or time. No real workbook comes near any of them. This is the one
// list of them: the formula bounds live with the parser that enforces them and are named here too.
// The help explains them to users in docs/limits.md; keep both in step.
#pragma once

#include "spreadsheet/formula/FormulaText.h"

#include <cstddef>
#include <cstdint>

namespace vello::files {

// Zip packages (xlsx, ods).
constexpr std::uint64_t kMaxMemberInflatedBytes = 1ull << 30;    // one part, inflated: 1 GiB
constexpr std::uint64_t kMaxPackageInflatedBytes = 4ull << 30;   // all parts read from one package
constexpr std::uint64_t kRatioCheckFromBytes = 8ull << 20;       // the ratio test starts at 8 MiB out
constexpr std::uint64_t kMaxCompressionRatio = 1000;             // inflated : compressed
constexpr std::int64_t kMaxZipMembers = 100000;

// XML parts.
constexpr int kMaxXmlDepth = 256;
constexpr std::size_t kMaxTextNodeBytes = 1u << 20;               // one cell text or formula: 1 MiB
constexpr std::size_t kMaxSharedStrings = 20'000'000;

// ods: cells written once with a repeat count are expanded only while they hold something, and only
// up to this many cells per sheet.
constexpr std::int64_t kMaxRepeatedContentCells = 50'000'000;
// Cells under array formulas in one workbook (xlsx and ods): each holds a result computed again.
constexpr std::int64_t kMaxArrayFormulaCells = 10'000'000;

// Formula text, in cells and in files: at most 8192 characters, parentheses and function calls
// nested at most 64 deep.
using engine::kMaxFormulaLength;
using engine::kMaxFormulaNesting;

// The text of one cell, in UTF-16 units: what other spreadsheet programs accept. A text file with a
// longer field is refused, and a workbook with a longer text (typed, imported or computed) is not saved.
constexpr std::size_t kMaxCellTextCharacters = 32767;

// Files read whole into memory (.xls, Gnumeric, HTML tables); a Gnumeric file unpacks within the
// bounds of one zip part above.
constexpr std::uint64_t kMaxWholeFileBytes = 1ull << 30;

// Text files.
constexpr std::uint64_t kMaxTextFileBytes = 1ull << 30;
constexpr std::size_t kMaxTextFields = 16384;                     // fields of one line: column XFD
constexpr std::size_t kTextSniffBytes = 64 * 1024;               // what detection looks at

// Data files of statistics programs: the sheet's rows, columns and cell text bound them; an SPSS
// portable file is read whole (to mend its character table), so its size is bounded too.
constexpr std::uint64_t kMaxPortableFileBytes = 1ull << 30;

// Messages about lost content: at most this many are kept, then one saying how many more.
constexpr std::size_t kMaxNotices = 50;

// Rows handed to or taken from a worksheet at once, which bounds the memory of saving and importing.
constexpr int kRowChunk = 4096;

} // namespace vello::files
