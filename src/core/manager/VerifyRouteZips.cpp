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

// The file name of the first entry whose path holds ".trk" anywhere, in
// lower case; nothing when there is none.
std::optional<QString> firstTrackFile(const ZipReader& reader)
{
    for (int i = 0; i < reader.entryCount(); ++i) {
        const QString path = reader.entry(i).toLower();
        if (path.contains(QLatin1String(".trk")) && !RouteEntries::isMacMetadata(path))
            return path.mid(path.lastIndexOf(u'\\') + 1);
    }
    return std::nullopt;
}

} // namespace

namespace VerifyRouteZips {

void run(ImportRun& run)
{
    run.routeZips.clear();
    const QString downloads = ProgramFolder::downloadsFolder();
    ZipReader reader;
    reader.onFailure = [&run] { run.zipErrorFlag = true; };

    for (const QString& key : DownloadedZips::list(run)) {
        run.progress.setCaption(QStringLiteral("Verifying... ") + key + QStringLiteral(".zip"));
        reader.setInputFile(RouteKey::zipIn(downloads, key));
        reader.readZip();
        const std::optional<QString> track = firstTrackFile(reader);
        const bool patchesStockRoute = !key.startsWith(PackedPrefix) && track && isStockTrack(*track);
        if (track && !patchesStockRoute)
            run.routeZips.append(key);
        else
            SetAside::zip(run, key, SetAsideReason::PatchOrOther, KeptCopy::OfThisZip);
    }
}

} // namespace VerifyRouteZips
