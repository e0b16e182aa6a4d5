// The Import Text File dialog's and the Open dialog's choices remembered per file-name pattern: files named alike (the same
// name with other numbers in it, such as "session_12.csv" and "session_13.csv") come from the same
// source and are read the same way next time.
#pragma once

#include "spreadsheet/window/TextImportBackend.h"

#include <QString>

#include <optional>

namespace vello::window {

// The pattern of a file name: every run of digits stands for any number ("session_#.csv").
QString textImportPattern(const QString& path);

// The choices last made for a file of the same pattern, or nothing.
std::optional<TextImportSettings> recallTextImport(const QString& path);
// Remembers `settings` for the pattern of `path` (at most kRememberedPatterns patterns, the oldest
// forgotten first). The answer about ambiguous dates belongs to one file and is not kept.
void rememberTextImport(const QString& path, const TextImportSettings& settings);

// The Open dialog's "Show value labels as text", remembered the same way: on for the patterns it was
// last chosen for.
bool recallValueLabelsAsText(const QString& path);
void rememberValueLabelsAsText(const QString& path, bool on);

constexpr int kRememberedPatterns = 50;

} // namespace vello::window
