// Edits of formula text that the file formats need before the engine sees a formula: moving the
// relative references of a shared formula to another cell, and translating OpenDocument formulas
// ("of:=SUM([.A1:.A3])") into A1 syntax and back.
// Text inside string literals is never touched.
#pragma once

#include <string>
#include <string_view>

namespace vello::files {

// The formula as it reads in a cell `rows` below and `columns` right of the one it was written for:
// relative row and column parts move, "$" parts stay; a reference moved off the sheet becomes #REF!.
// Function names and sheet names are left alone.
std::string shiftReferences(std::string_view formula, int rows, int columns);

// An OpenDocument formula ("of:=SUM([.A1:.A3];[$'My Sheet'.B2])") in A1 syntax without the leading
// "=" ("SUM(A1:A3,'My Sheet'!B2)").
std::string translateOpenFormula(std::string_view formula);

// A formula as the xlsx file writes it, without the leading "=" ("SUM(A1:A3,'My Sheet'!B2)"), as an
// OpenDocument formula ("of:=SUM([.A1:.A3];[$'My Sheet'.B2])"): references in brackets, arguments
// separated by ";", array rows by "|", unions by "~", and the "_xlfn." prefixes of newer functions
// as the "COM.MICROSOFT." that OpenDocument programs read.
std::string openFormulaOf(std::string_view formula);

} // namespace vello::files
