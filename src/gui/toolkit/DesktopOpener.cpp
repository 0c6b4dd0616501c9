#include "DesktopOpener.h"

#include "core/common/Shell.h"

#include <QDesktopServices>

namespace DesktopOpener {

QUrl urlFor(const QString& target)
{
    // A one-letter scheme would be a drive letter, which Shell never hands on.
    const QUrl url(target);
    return url.scheme().size() > 1 ? url : QUrl::fromLocalFile(target);
}

void install()
{
    Shell::setOpener(
        [](const QString& target) { return QDesktopServices::openUrl(DesktopOpener::urlFor(target)); });
}

} // namespace DesktopOpener
