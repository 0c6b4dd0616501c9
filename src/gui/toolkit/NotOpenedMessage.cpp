/*
 * Builds the not-opened text, with the target's display form set between blank lines and CRLF
 * breaks, and shows it with an exclamation icon; showIfFailed shows it only when the opening
 * failed.
 */
#include "NotOpenedMessage.h"

#include "MessageBox.h"

#include "core/common/WinPath.h"

namespace NotOpenedMessage {

QString text(const QString& target)
{
    return QStringLiteral("Sorvane could not open:\r\n\r\n") + WinPath::forDisplay(target)
        + QStringLiteral("\r\n\r\nPlease open it by hand.");
}

void show(const QString& target)
{
    MessageBox::show(text(target), MessageBox::Buttons::Ok, MessageBox::Icon::Exclamation);
}

void showIfFailed(const Shell::Opening& opening)
{
    if (!opening.opened)
        show(opening.target);
}

} // namespace NotOpenedMessage
