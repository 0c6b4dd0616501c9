/*
 * Reads the blinking button as its face stem, and sets it by comparing a stem against the seven
 * listed buttons in turn.
 */
#include "FlashTarget.h"

#include "core/common/ProgramState.h"

QString flashTarget()
{
    return Blink::faceStem(ProgramState::current().FlashTarget);
}

void setFlashTarget(const QString& stem)
{
    for (const BlinkingButton button : { BlinkingButton::None, BlinkingButton::Load, BlinkingButton::Manage,
             BlinkingButton::Down, BlinkingButton::Options, BlinkingButton::Locate, BlinkingButton::Add }) {
        // The first button whose stem matches exactly is chosen; no match falls through to None.
        if (Blink::faceStem(button) == stem) {
            ProgramState::current().FlashTarget = button;
            return;
        }
    }
    ProgramState::current().FlashTarget = BlinkingButton::None;
}
