#include "core/manager/ClassifyZips.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/FileSystem.h"
#include "core/common/SetAttributes.h"
#include "core/common/ZipReader.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteZipNames.h"
#include "core/manager/SetAsideZip.h"

#include <optional>

namespace ClassifyZips {

void run(ImportRun& run)
{
    const QString downloads = ProgramFolder::downloadsFolder();
    const QString installed = ProgramFolder::installedZipsFolder();
    ZipReader reader;
    reader.onFailure = [&run] { run.zipErrorFlag = true; };
    const QStringList made = MadeZips::listed();

    for (const QString& key : DownloadedZips::list(run)) {
        run.zipErrorFlag = false;
        const QString download = RouteKey::zipIn(downloads, key);
        // The copy is made while the zip is judged, and replaces an older
        // kept copy only once the zip is accepted: a damaged download of a
        // route in the library must not cost the original it was added from.
        // A zip Add Routes made is no download: its original is kept already.
        std::optional<FileSystem::PendingCopy> keeping;
        if (!made.contains(key))
            keeping.emplace(download, RouteKey::zipIn(installed, key));
        static_cast<void>(SetAttributes(download, FileAttribute::Normal)); // the zip is only read here
        run.progress.setCaption(
            QStringLiteral("Verifying file integrity of ") + key + QStringLiteral(".zip"));

        // The names are asked while libzip opens the zip (and what the
        // later phases ask of them is gathered meanwhile); whether libzip can
        // read it still decides first. Where libzip lists other entries than
        // the quick listing did, its entries are asked again.
        reader.setInputFile(download);
        reader.listZip();
        std::shared_ptr<const RouteZipNames> names = RouteZipNames::of(reader.entries());
        const int listed = reader.entryCount();
        if (reader.readZip() && reader.entryCount() != listed)
            names = RouteZipNames::of(reader.entries());
        const auto setAside = [&](SetAsideReason reason) {
            if (keeping)
                keeping->discard();
            SetAside::zip(run, key, reason, KeptCopy::OfAnEarlierZip);
        };
        if (run.zipErrorFlag) {
            run.zipErrorFlag = false;
            setAside(SetAsideReason::Damaged);
        } else if (names->innerZips > 1) {
            setAside(SetAsideReason::PatchOrOther);
        } else if (names->hasProgram) {
            setAside(SetAsideReason::ManualInstall);
        } else if (keeping && !keeping->commit()) {
            // The download goes on only while a copy of it is kept for a
            // rebuild of the library.
            run.holdBack(key, QStringLiteral("Could not keep a copy of ") + key + QStringLiteral(".zip."));
        } else {
            run.routeZips.append(key);
        }
    }
}

} // namespace ClassifyZips
