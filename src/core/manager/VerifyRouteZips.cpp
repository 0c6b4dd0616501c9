#include "core/manager/VerifyRouteZips.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/ZipReader.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/RouteEntries.h"
#include "core/manager/SetAsideZip.h"

#include <QSet>
#include <optional>

namespace {

// A zip that patches one of the simulator's own routes carries its track
// file.
bool isStockTrack(const QString& fileName)
{
    static const QSet<QString> names {
        QStringLiteral("europe1.trk"),
        QStringLiteral("europe2.trk"),
        QStringLiteral("japan1.trk"),
        QStringLiteral("japan2.trk"),
        QStringLiteral("usa1.trk"),
        QStringLiteral("usa2.trk"),
    };
    return names.contains(fileName);
}

// Zips made by Pack Route may hold a stock route on purpose.
const QString PackedPrefix = QStringLiteral("SVPacked");

struct TrackFile {
    int index;
    QString name; // lower case
};

// The first entry whose path holds ".trk" anywhere; nothing when there is
// none.
std::optional<TrackFile> firstTrackFile(const ZipReader& reader)
{
    for (int i = 0; i < reader.entryCount(); ++i) {
        const QString path = reader.entry(i).toLower();
        if (path.contains(QLatin1String(".trk")) && !RouteEntries::isMacMetadata(path))
            return TrackFile { i, path.mid(path.lastIndexOf(u'\\') + 1) };
    }
    return std::nullopt;
}

// A zip none of whose files would extract, each refused as unsafe or
// damaged, cannot be read as a route, whatever its names say. The track
// file is tried first: it is small, and in a route that can be read it
// reads.
bool holdsAFileThatExtracts(ZipReader& reader, int first)
{
    if (reader.readsThrough(first))
        return true;
    for (int i = 0; i < reader.entryCount(); ++i) {
        if (i != first && reader.readsThrough(i))
            return true;
    }
    return false;
}

} // namespace

namespace VerifyRouteZips {

void run(ImportRun& run)
{
    run.routeZips.clear();
    const QString downloads = ProgramFolder::downloadsFolder();
    ZipReader reader;
    reader.onFailure = [&run] { run.zipErrorFlag = true; };
    reader.setExtractFolder(ProgramFolder::tempFolder());

    for (const QString& key : DownloadedZips::list(run)) {
        run.progress.setCaption(QStringLiteral("Verifying... ") + key + QStringLiteral(".zip"));
        reader.setInputFile(RouteKey::zipIn(downloads, key));
        reader.readZip();
        const std::optional<TrackFile> track = firstTrackFile(reader);
        const bool patchesStockRoute = !key.startsWith(PackedPrefix) && track && isStockTrack(track->name);
        if (!track || patchesStockRoute)
            SetAside::zip(run, key, SetAsideReason::PatchOrOther, KeptCopy::OfThisZip);
        else if (!holdsAFileThatExtracts(reader, track->index))
            SetAside::zip(run, key, SetAsideReason::Damaged, KeptCopy::OfThisZip);
        else
            run.routeZips.append(key);
    }
}

} // namespace VerifyRouteZips
