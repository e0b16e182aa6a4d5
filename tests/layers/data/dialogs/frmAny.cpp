#include <QDialog>
#include "spreadsheet/host/EngineApplication.h"
