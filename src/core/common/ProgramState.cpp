/*
 * Maps a blinking button to the stem of its face names, and keeps the single process-wide state in
 * a function-local static.
 */
#include "core/common/ProgramState.h"

namespace Blink {

QString faceStem(BlinkingButton button)
{
    switch (button) {
    case BlinkingButton::None:
        break;
    case BlinkingButton::Load:
        return QStringLiteral("load");
    case BlinkingButton::Manage:
        return QStringLiteral("manage");
    case BlinkingButton::Down:
        return QStringLiteral("down");
    case BlinkingButton::Options:
        return QStringLiteral("options");
    case BlinkingButton::Locate:
        return QStringLiteral("locate");
    case BlinkingButton::Add:
        return QStringLiteral("add");
    }
    // None, and any value outside the enumerators, falls through to an empty stem.
    return QString();
}

} // namespace Blink

ProgramState& ProgramState::current()
{
    static ProgramState state;
    return state;
}

void ProgramState::reset()
{
    // Assigns a default-constructed object, so every field returns to its initial value while
    // references taken from current() stay valid.
    current() = ProgramState();
}
