// Spellings of the help's terms that the search index cannot find as typed.
#include "mainwindow/HelpSearchTerms.h"

#include <QRegularExpression>

namespace vello {

QString HelpSearchQuery(const QString& typed) {
    // d prime in all the ways people write it, with a straight or typographic prime.
    static const QRegularExpression dPrime(QStringLiteral(R"(^\s*d\s*(?:['\x{2019}\x{2032}]|[-\s]?prime)\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (dPrime.match(typed).hasMatch()) return QStringLiteral("sensitivity");
    return typed;
}

} // namespace vello
