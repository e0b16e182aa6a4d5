// The functions a workbook's formulas call that the engine does not compute: after opening a file,
// one notice names them and where they are, so that the #NAME? in those cells has an explanation.
#pragma once

#include <string>

namespace vello::engine {

class Book;

// "3 formulas use functions VELLO does not compute: FOOBAR (Sheet1!B2, Sheet1!B3, ...), GAMMA
// (Data!C4)." or "" when every formula's functions are known. A function a file wrote with a prefix
// ("_xlfn.GAMMA") is named without it.
std::string unknownFunctionNotice(Book& book);

} // namespace vello::engine
