// Remembered import choices, kept in the program's settings.
#include "spreadsheet/window/TextImportMemory.h"

#include <QFileInfo>
#include <algorithm>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariantMap>

namespace vello::window {

namespace {

QSettings store() { return QSettings(QStringLiteral("VELLO"), QStringLiteral("VELLO")); }

// Patterns are kept as list entries, not as keys, so that no character of a file name can reach the
// settings file's key syntax.
const QString kGroup = QStringLiteral("TextImport/remembered");

QVariantMap toMap(const QString& pattern, const TextImportSettings& s) {
    QVariantMap m;
    m[QStringLiteral("pattern")] = pattern;
    m[QStringLiteral("delimiter")] = static_cast<uint>(s.delimiter);
    m[QStringLiteral("qualifier")] = s.qualifier ? static_cast<int>(*s.qualifier) : 0;
    m[QStringLiteral("startRow")] = s.startRow;
    m[QStringLiteral("decimal")] = static_cast<int>(s.decimalSeparator);
    m[QStringLiteral("thousands")] = static_cast<int>(s.thousandsSeparator);
    m[QStringLiteral("encoding")] = QString::fromStdString(s.encoding);
    m[QStringLiteral("merge")] = s.mergeDelimiters;
    m[QStringLiteral("dates")] = static_cast<int>(s.dateOrder);
    return m;
}

std::optional<TextImportSettings> fromMap(const QVariantMap& m) {
    TextImportSettings s;
    const uint delimiter = m.value(QStringLiteral("delimiter")).toUInt();
    const int qualifier = m.value(QStringLiteral("qualifier")).toInt();
    const int decimal = m.value(QStringLiteral("decimal")).toInt();
    const int thousands = m.value(QStringLiteral("thousands")).toInt();
    const int dates = m.value(QStringLiteral("dates")).toInt();
    // A damaged entry is ignored rather than half applied.
    if (delimiter == 0 || delimiter > 0x10FFFF || (qualifier != 0 && qualifier != '"' && qualifier != '\'') ||
        (decimal != '.' && decimal != ',') || thousands < 0 || thousands > 127 || dates < 0 || dates > 3)
        return std::nullopt;
    s.delimiter = delimiter;
    s.qualifier = qualifier ? std::optional<char>(static_cast<char>(qualifier)) : std::nullopt;
    s.startRow = std::clamp(m.value(QStringLiteral("startRow")).toInt(), 1, 1048576);
    s.decimalSeparator = static_cast<char>(decimal);
    s.thousandsSeparator = static_cast<char>(thousands);
    s.encoding = m.value(QStringLiteral("encoding")).toString().toStdString();
    s.mergeDelimiters = m.value(QStringLiteral("merge")).toBool();
    s.dateOrder = static_cast<TextDateOrder>(dates);
    return s;
}

} // namespace

QString textImportPattern(const QString& path) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QString name = QFileInfo(path).fileName();
    return name.replace(digits, QStringLiteral("#"));
}

std::optional<TextImportSettings> recallTextImport(const QString& path) {
    const QString pattern = textImportPattern(path);
    const QVariantList list = store().value(kGroup).toList();
    for (const QVariant& entry : list) {
        const QVariantMap m = entry.toMap();
        if (m.value(QStringLiteral("pattern")).toString() == pattern) return fromMap(m);
    }
    return std::nullopt;
}

void rememberTextImport(const QString& path, const TextImportSettings& settings) {
    const QString pattern = textImportPattern(path);
    QSettings s = store();
    QVariantList list = s.value(kGroup).toList();
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[i].toMap().value(QStringLiteral("pattern")).toString() == pattern) list.removeAt(i);
    list.prepend(toMap(pattern, settings));
    while (list.size() > kRememberedPatterns) list.removeLast();
    s.setValue(kGroup, list);
}

namespace {
const QString kValueLabelsGroup = QStringLiteral("Open/valueLabelsAsText");
}

bool recallValueLabelsAsText(const QString& path) {
    return store().value(kValueLabelsGroup).toStringList().contains(textImportPattern(path));
}

void rememberValueLabelsAsText(const QString& path, bool on) {
    const QString pattern = textImportPattern(path);
    QSettings s = store();
    QStringList patterns = s.value(kValueLabelsGroup).toStringList();
    patterns.removeAll(pattern);
    if (on) patterns.prepend(pattern);
    while (patterns.size() > kRememberedPatterns) patterns.removeLast();
    s.setValue(kValueLabelsGroup, patterns);
}

} // namespace vello::window
