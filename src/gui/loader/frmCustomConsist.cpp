/*
 * Shows the notice after a load installed a consist. OK checks ProgramState's
 * CustomMessagePending: when it is set, OK loads the message window, unloads this one and shows
 * the message modally; otherwise it only unloads.
 */
#include "gui/loader/frmCustomConsist.h"

#include "core/common/ProgramState.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCustomMessage.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

frmCustomConsist::frmCustomConsist()
    : btnOK(
        WindowControls::imageButton(this, "btnOK", { 267, 206, 117, 34 }, QStringLiteral("okoff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmCustomConsist")));
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
}

void frmCustomConsist::activate()
{
    centre();
    repaint();
}

void frmCustomConsist::btnOK_Click()
{
    if (ProgramState::current().CustomMessagePending) {
        auto* message = Forms::load<frmCustomMessage>();
        // The message window is loaded before this one unloads, so only it stays on screen.
        unload();
        message->showModal();
        return;
    }
    unload();
}
