// Reading and writing the analysis dialogs' memory files, and choosing a list entry by its text.
#include "dialogs/MemoryFile.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace vello {

MemoryFile::MemoryFile(QString path) : m_path(std::move(path)) {}

std::optional<QString> MemoryFile::write(const QStringList& lines) const {
    QByteArray content;
    for (const QString& line : lines) {
        content += line.toUtf8();
        content += "\r\n";
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(content) != content.size()) {
        QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

std::optional<QStringList> MemoryFile::read() const {
    // An existence test by name first: a deleted file means "nothing memorized", not an error.
    if (!QFileInfo(m_path).isFile()) return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());

    QStringList lines;
    QString current;
    bool lineOpen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            lineOpen = false;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            continue;
        }
        current.append(c);
        lineOpen = true;
    }
    // A last line without its CR LF still counts; the end of a complete last line adds no empty line.
    if (lineOpen) lines.append(current);
    return lines;
}

void MemoryFile::SelectComboItem(const QString& text, QComboBox* list) {
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == text) list->setCurrentIndex(i);
    }
}

std::optional<bool> MemoryFile::readCheckState(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed == u'0') return false;
    if (trimmed == u'1') return true;
    return std::nullopt;
}

QString MemoryFile::checkStateText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace vello
