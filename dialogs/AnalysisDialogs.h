// The one entry point of the analysis dialogs for the main window: create the dialog of an analysis,
// already loaded (bound to the active workbook, lists filled), ready to be shown modally.
#pragma once

#include "dialogs/ProgramTopics.h"

#include <QDialog>

#include <memory>

namespace vello {

// Null for a kind without a dialog.
std::unique_ptr<QDialog> createAnalysisDialog(AnalysisKind analysisKind, QWidget* parent);

} // namespace vello
