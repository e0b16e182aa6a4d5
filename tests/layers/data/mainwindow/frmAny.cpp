#include "analyses/LensAnalysis.h"
#include <QMainWindow>
// #include "spreadsheet/model/Book.h" is only a comment
