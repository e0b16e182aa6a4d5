// Creating the dialog of an analysis kind for the main window, loaded and ready to be shown.
#include "dialogs/AnalysisDialogs.h"

#include "dialogs/frmDescriptiveStat.h"
#include "dialogs/frmFuzzySDT.h"
#include "dialogs/frmLens.h"
#include "dialogs/frmROC.h"
#include "dialogs/frmSDT.h"
#include "dialogs/frmSkillScore.h"

namespace vello {

std::unique_ptr<QDialog> createAnalysisDialog(int analysisKind, QWidget* parent)
{
    std::unique_ptr<AnalysisDialog> dialog;
    switch (analysisKind) {
    case 1: dialog = std::make_unique<frmDescriptiveStat>(parent); break;
    case 2: dialog = std::make_unique<frmSDT>(parent); break;
    case 3: dialog = std::make_unique<frmFuzzySDT>(parent); break;
    case 4: dialog = std::make_unique<frmLens>(parent); break;
    case 6: dialog = std::make_unique<frmSkillScore>(parent); break;
    case 7: dialog = std::make_unique<frmROC>(parent); break;
    default: return nullptr;
    }
    dialog->load();
    return dialog;
}

} // namespace vello
