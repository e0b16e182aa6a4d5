#include "core/CellValue.h"
#include "spreadsheet/model/Book.h"
#include <QString>
#include <vector>
