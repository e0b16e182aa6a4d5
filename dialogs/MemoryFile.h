// One analysis dialog's memory file: plain text in the application folder, one field per line, every
// line ended by CR LF (the last one too). Drop-down lists are stored by the text of their entry, never
// by position, so a memorized choice survives reordered columns and is dropped when the variable is gone.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace vello {

class MemoryFile {
public:
    explicit MemoryFile(QString path);

    const QString& path() const { return m_path; }

    // Replaces the whole file with `lines`, each followed by CR LF. The new content is written beside
    // the old file and swapped in only when complete, so on failure the old file is untouched and the
    // reason comes back for the user.
    std::optional<QString> write(const QStringList& lines) const;

    // The file's lines without their ends (CR LF, and also a lone CR or LF from a file edited by hand);
    // an empty file has no lines. Nothing when no file exists by that name or it cannot be read.
    // Bytes that are not valid text come back replaced, never as a failure.
    std::optional<QStringList> read() const;

    // Selects the last entry whose text equals `text` exactly (letter case significant); with no
    // match the list ends with no selection, even if it had one before.
    static void SelectComboItem(const QString& text, QComboBox* list);

    // A check box state as stored: 0 or 1, with or without blanks around it. Nothing for other text.
    static std::optional<bool> readCheckState(const QString& line);

    // The stored form of a check box state.
    static QString checkStateText(bool checked);

private:
    QString m_path;
};

} // namespace vello
