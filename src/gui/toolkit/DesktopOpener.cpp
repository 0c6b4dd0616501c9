#include "DesktopOpener.h"

#include "core/common/Shell.h"

#include <QDesktopServices>

QUrl desktopUrlFor(const QString& target)
{
    // A one-letter scheme would be a drive letter, which Shell never hands on.
    const QUrl url(target);
    return url.scheme().size() > 1 ? url : QUrl::fromLocalFile(target);
}

void installDesktopOpener()
{
    Shell::setOpener([](const QString& target) { return QDesktopServices::openUrl(desktopUrlFor(target)); });
}
