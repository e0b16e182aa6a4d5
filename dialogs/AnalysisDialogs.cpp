// Creating the dialog of an analysis kind for the main window, loaded and ready to be shown.
#include "dialogs/AnalysisDialogs.h"

#include "dialogs/frmDescriptiveStat.h"
#include "dialogs/frmFuzzySDT.h"
#include "dialogs/frmLens.h"
#include "dialogs/frmROC.h"
#include "dialogs/frmSDT.h"
#include "dialogs/frmSkillScore.h"

namespace vello {

// Maps an analysis kind to its dialog class, runs the shared load sequence on the new dialog and
// hands ownership to the caller.
std::unique_ptr<QDialog> createAnalysisDialog(AnalysisKind analysisKind, QWidget* parent) {
    std::unique_ptr<AnalysisDialog> dialog;
    switch (analysisKind) {
    case AnalysisKind::DescriptiveStatistics: dialog = std::make_unique<frmDescriptiveStat>(parent); break;
    case AnalysisKind::Sdt: dialog = std::make_unique<frmSDT>(parent); break;
    case AnalysisKind::FuzzySdt: dialog = std::make_unique<frmFuzzySDT>(parent); break;
    case AnalysisKind::LensModel: dialog = std::make_unique<frmLens>(parent); break;
    case AnalysisKind::SkillScore: dialog = std::make_unique<frmSkillScore>(parent); break;
    case AnalysisKind::Roc: dialog = std::make_unique<frmROC>(parent); break;
    // Leaves before load() runs, so a kind without a dialog never hides the spreadsheet.
    default: return nullptr;
    }
    // load() calls virtual functions such as fillVariableLists, which reach the derived class only
    // after its constructor has finished.
    dialog->load();
    return dialog;
}

} // namespace vello
