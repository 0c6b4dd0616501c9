#include "gui/app/frmWelcome.h"

#include "core/common/ProgramState.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/toolkit/Forms.h"

frmWelcome::frmWelcome()
    : PictureDialog(Artwork::background(QStringLiteral("frmWelcome")))
{
}

void frmWelcome::btnOK_Click()
{
    ProgramState& state = ProgramState::current();
    state.WelcomeDone = true;
    // The set-up asked for here always does its work, even after an earlier
    // one in this run left CleanDone set.
    state.CleanDone = false;
    auto* cleanUp = Forms::load<frmCleanUp>();
    // Only the set-up window stays on screen.
    unload();
    cleanUp->showModal();
}

void frmWelcome::btnCancel_Click()
{
    ProgramState::current().WelcomeDone = true;
    PictureDialog::btnCancel_Click();
}
