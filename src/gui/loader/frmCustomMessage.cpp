/*
 * Shows ProgramState's CustomMessage, which is read into the label when the window is constructed.
 * Activation clears CustomMessagePending so callers that test it do not open the message again,
 * and OK only unloads.
 */
#include "gui/loader/frmCustomMessage.h"

#include "core/common/ProgramState.h"
#include "gui/artwork/Artwork.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>

namespace {

const QColor Ink(236, 230, 216);

} // namespace

frmCustomMessage::frmCustomMessage()
    : lblMessage(WindowControls::label(
        this, "lblMessage", { 16, 52, 368, 140 }, ProgramState::current().CustomMessage, 9, false, Ink))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 267, 206, 117, 34 }, QStringLiteral("okoff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmCustomMessage")));
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
}

void frmCustomMessage::activate()
{
    // The flag is cleared on activation, not on OK, so the message counts as shown as soon as it
    // appears.
    ProgramState::current().CustomMessagePending = false;
    centre();
}

void frmCustomMessage::btnOK_Click()
{
    unload();
}
