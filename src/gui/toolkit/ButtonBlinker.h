#pragma once

#include "core/common/ProgramState.h"

#include <QList>

class ImageButton;
class QTimer;
class QWidget;

// The blinking hint of a window: two timers of PhaseMs hand the blink to
// each other, the lit phase showing the target button's "over" face, the
// dark phase its "off" face. The window keeps the timers as its controls
// TimerFlashOn and TimerFlashOff and calls the phases from their handlers;
// which button is the target is ProgramState's FlashTarget.
class ButtonBlinker {
public:
    static constexpr int PhaseMs = 500;

    struct Button {
        BlinkingButton target;
        ImageButton* button;
    };

    // Makes the window's two timers.
    explicit ButtonBlinker(QWidget* window);

    QTimer* onTimer() const { return m_on; }
    QTimer* offTimer() const { return m_off; }

    // The window's buttons that can blink, in the order their faces are set.
    void setButtons(const QList<Button>& buttons) { m_buttons = buttons; }

    // Hands over to the dark phase. When the target is one of the window's
    // buttons it lights up and the others go to rest.
    void litPhase(BlinkingButton target) const;
    // Hands over to the lit phase; the target goes to rest.
    void darkPhase(BlinkingButton target) const;
    // Every button at rest.
    void rest() const;

private:
    QTimer* m_on;
    QTimer* m_off;
    QList<Button> m_buttons;
};
