/*
 * Lists the zips in the downloads folder and turns each file name into a route key the library can
 * use. settledKeys() accepts a plain key only when it reads back from the index unchanged and no
 * earlier download took it in any letter case, and passes the rest back as unsettled. settleKeys()
 * renames those. list() refuses non-plain names and fails the run while any download stays
 * unsettled.
 */
#include "core/manager/DownloadedZips.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/WinPath.h"
#include "core/manager/SetAsideZip.h"

#include <QSet>

namespace DownloadedZips {

namespace {

struct Download {
    QString name;
    QString key;
    QString settled; // the key as the index gives it back
};

// Hidden downloads are left alone, as every other listing of the folder does.
QList<Download> downloads()
{
    QList<Download> found;
    for (const QString& name :
        OrdinaryFiles::find(WinPath::join(ProgramFolder::downloadsFolder(), QStringLiteral("*.zip")))) {
        const QString key = RouteKey::ofFileName(name);
        const QString settled = IniDocument::stableValue(key.trimmed());
        // A key that reads back empty is settled as "_", which never equals it, so its download
        // gets renamed.
        found.append({ name, key, settled.isEmpty() ? QStringLiteral("_") : settled });
    }
    return found;
}

// The first download of each key keeps it; another with that key in any
// letter case, or with blanks or quotes to lose, is unsettled.
QStringList settledKeys(const QList<Download>& found, QList<Download>* unsettled)
{
    QStringList keys;
    QSet<QString> taken;
    for (const Download& download : found) {
        // Non-plain keys are skipped, not reported as unsettled; list() refuses them itself.
        if (!RouteKey::isPlain(download.key))
            continue;
        const QString folded = WinPath::foldCase(download.key);
        if (download.key == download.settled && !taken.contains(folded)) {
            taken.insert(folded);
            keys.append(download.key);
        } else if (unsettled) {
            unsettled->append(download);
        }
    }
    return keys;
}

} // namespace

void settleKeys()
{
    const QString folder = ProgramFolder::downloadsFolder();
    const QList<Download> found = downloads();
    QList<Download> unsettled;
    QSet<QString> taken;
    for (const QString& key : settledKeys(found, &unsettled))
        taken.insert(WinPath::foldCase(key));
    for (const Download& download : std::as_const(unsettled)) {
        QString key = download.settled;
        // The search checks the accepted keys and the renames done so far. For example, with
        // "Alps" taken, a second "ALPS.zip" tries "ALPS (2)", then "ALPS (3)".
        for (qint64 k = 2; taken.contains(WinPath::foldCase(key)); ++k)
            key = download.settled + QStringLiteral(" (") + QString::number(k) + u')';
        const auto from = WinPath::safeJoin(folder, download.name);
        // Only the key part of the name changes; what follows it stays.
        const auto to = WinPath::safeJoin(folder, key + download.name.mid(download.key.size()));
        // A failed rename claims no name, and its download stays unsettled.
        if (from && to && FileSystem::rename(*from, *to))
            taken.insert(WinPath::foldCase(key));
    }
}

QStringList keys()
{
    return settledKeys(downloads(), nullptr);
}

QStringList list(ImportRun& run)
{
    const QList<Download> found = downloads();
    for (const Download& download : found) {
        if (!RouteKey::isPlain(download.key))
            SetAside::refuseDownload(run, download.name);
    }
    QList<Download> unsettled;
    QStringList listed;
    for (const QString& key : settledKeys(found, &unsettled)) {
        if (!run.heldBack.contains(key, Qt::CaseInsensitive))
            listed.append(key);
    }
    // The run fails while any download is unsettled, naming only the first.
    if (!unsettled.isEmpty())
        run.fail(QStringLiteral("Could not rename ") + unsettled.first().name + u'.');
    return listed;
}

} // namespace DownloadedZips
