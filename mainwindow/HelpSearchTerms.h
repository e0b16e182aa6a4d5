// What the help search looks for when the user types a term the pages spell another way. The search
// index splits words at apostrophes and hyphens, so "d'" leaves only a one-letter word it ignores.
#pragma once

#include <QString>

namespace vello {

// The query to run for the text typed into the help search: the pages' own word for a known spelling
// of a term (d', d prime, d-prime, dprime: "sensitivity"), else the text as typed.
QString HelpSearchQuery(const QString& typed);

} // namespace vello
