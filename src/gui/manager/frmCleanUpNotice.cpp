#include "gui/manager/frmCleanUpNotice.h"

#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

frmCleanUpNotice::frmCleanUpNotice()
    : btnOK(
        WindowControls::imageButton(this, "btnOK", { 144, 204, 117, 34 }, QStringLiteral("okoff"), QString()))
    , btnCancel(WindowControls::imageButton(
          this, "btnCancel", { 267, 204, 117, 34 }, QStringLiteral("canceloff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmCleanUpNotice")));
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmCleanUpNotice::btnOK_Click()
{
    // Only the Clean window stays on screen above the Route Manager.
    unload();
    Forms::load<frmCleanUp>()->showModal();
}

void frmCleanUpNotice::btnCancel_Click()
{
    unload();
}
