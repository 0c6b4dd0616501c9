#include "DesktopOpener.h"

#include "NotOpenedMessage.h"

#include "core/common/Shell.h"

#include <QCoreApplication>
#include <QProcess>

namespace DesktopOpener {

namespace {

const QString OpenerName = QStringLiteral("DesktopOpener");

// The target as the message names it: a file by its path, without a place
// in the page.
QString shownAs(const QString& target)
{
    const QUrl url = urlFor(target);
    return url.isLocalFile() ? url.toLocalFile() : target;
}

} // namespace

QUrl urlFor(const QString& target)
{
    // A one-letter scheme would be a drive letter, which Shell never hands on.
    const QUrl url(target);
    return url.scheme().size() > 1 ? url : QUrl::fromLocalFile(target);
}

bool open(const QString& target)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setObjectName(OpenerName);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
        [process, shown = shownAs(target)](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            // A browser still running when the program ends is no failure.
            if (QCoreApplication::closingDown())
                return;
            if (status != QProcess::NormalExit || exitCode != 0)
                NotOpenedMessage::show(shown);
        });
    process->start(QStringLiteral("xdg-open"), { target });
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

void install()
{
    Shell::setOpener([](const QString& target) { return DesktopOpener::open(target); });
}

void waitForAnswers()
{
    for (QProcess* process :
        QCoreApplication::instance()->findChildren<QProcess*>(OpenerName, Qt::FindDirectChildrenOnly))
        process->waitForFinished(-1);
}

} // namespace DesktopOpener
