/*
 * Drives the two blink phases over the window's registered buttons. Each phase starts the other
 * phase's timer and stops its own, then sets faces named by the target's face stem plus "over" or
 * "off".
 */
#include "gui/toolkit/ButtonBlinker.h"

#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

#include <QTimer>

#include <algorithm>

namespace {

void showFace(const ButtonBlinker::Button& button, const char* phase)
{
    button.button->setFace(Blink::faceStem(button.target) + QLatin1String(phase));
}

} // namespace

ButtonBlinker::ButtonBlinker(QWidget* window)
    : m_on(WindowControls::named(new QTimer(window), "TimerFlashOn"))
    , m_off(WindowControls::named(new QTimer(window), "TimerFlashOff"))
{
    m_on->setInterval(PhaseMs);
    m_off->setInterval(PhaseMs);
}

void ButtonBlinker::litPhase(BlinkingButton target) const
{
    m_off->start();
    m_on->stop();
    // A target that is not one of this window's buttons still hands the phase over, but leaves
    // every face as it was.
    const bool ours = std::any_of(m_buttons.cbegin(), m_buttons.cend(),
        [target](const Button& button) { return button.target == target; });
    if (!ours)
        return;
    for (const Button& button : m_buttons)
        showFace(button, button.target == target ? "over" : "off");
}

void ButtonBlinker::darkPhase(BlinkingButton target) const
{
    m_on->start();
    m_off->stop();
    // Only the target's face changes here; the other buttons keep the rest face litPhase gave
    // them.
    for (const Button& button : m_buttons) {
        if (button.target == target)
            showFace(button, "off");
    }
}

void ButtonBlinker::rest() const
{
    for (const Button& button : m_buttons)
        showFace(button, "off");
}
