#include "gui/manager/frmCleanUpNotice.h"

#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/toolkit/Forms.h"

frmCleanUpNotice::frmCleanUpNotice()
    : PictureDialog(Artwork::background(QStringLiteral("frmCleanUpNotice")))
{
}

void frmCleanUpNotice::btnOK_Click()
{
    // Only the Clean window stays on screen above the Route Manager.
    unload();
    Forms::load<frmCleanUp>()->showModal();
}
