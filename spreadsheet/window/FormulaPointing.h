// Pointing at cells while a formula is typed: where in the text a reference may go, and the references
// a formula holds (so the grid can outline each in its own colour).
#pragma once

#include "core/CellArea.h"

#include <QColor>
#include <QString>

#include <vector>

namespace vello::window {

// True when a reference may be inserted at the cursor of a formula being typed: the text starts with
// "=" and the cursor follows an operator, an opening parenthesis or an argument separator, and what
// comes after it (spaces aside) ends the operand.
bool acceptsReferenceAt(const QString& text, int cursor);

// A cell or range reference of the current sheet written in a formula: where it stands in the text and
// the cells it covers. References to other sheets and inside quoted text are left out.
struct FormulaReference {
    int start = 0, length = 0;
    CellArea area;
};
std::vector<FormulaReference> formulaReferences(const QString& text);

// The colour of the n-th reference of a formula, as the grid outlines it.
QColor referenceColor(int n);

} // namespace vello::window
