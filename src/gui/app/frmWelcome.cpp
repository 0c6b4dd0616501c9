#include "gui/app/frmWelcome.h"

#include "core/common/ProgramState.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

frmWelcome::frmWelcome()
    : btnOK(
        WindowControls::imageButton(this, "btnOK", { 144, 204, 117, 34 }, QStringLiteral("okoff"), QString()))
    , btnCancel(WindowControls::imageButton(
          this, "btnCancel", { 267, 204, 117, 34 }, QStringLiteral("canceloff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmWelcome")));
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmWelcome::btnOK_Click()
{
    ProgramState::current().WelcomeDone = true;
    // The set-up asked for here always does its work, even after an earlier
    // one in this run left CleanDone set.
    ProgramState::current().CleanDone = false;
    auto* cleanUp = Forms::load<frmCleanUp>();
    // Only the set-up window stays on screen.
    unload();
    cleanUp->showModal();
}

void frmWelcome::btnCancel_Click()
{
    ProgramState::current().WelcomeDone = true;
    unload();
}
