#include "core/manager/ClassifyZips.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/SetAttributes.h"
#include "core/common/ZipReader.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/RouteKey.h"
#include "core/manager/SetAsideZip.h"

namespace {

struct Contents {
    int innerZips = 0;
    bool hasProgram = false;
};

// The tests look for the text anywhere in the path, so a folder named
// old.zip or a file named setup.exe.txt counts too.
Contents contentsOf(const ZipReader& reader)
{
    Contents contents;
    for (int i = 0; i < reader.entryCount(); ++i) {
        const QString path = reader.entry(i).toLower();
        if (path.contains(QLatin1String(".zip")))
            ++contents.innerZips;
        if (path.contains(QLatin1String(".exe")))
            contents.hasProgram = true;
    }
    return contents;
}

} // namespace

void ClassifyZips(ImportRun& run)
{
    const QString downloads = ProgramFolder::file(QStringLiteral("\\downloaded_routes"));
    const QString installed = ProgramFolder::file(QStringLiteral("\\original_zips\\Installed"));
    ZipReader reader;
    reader.onFailure = [&run] { run.zipErrorFlag = true; };

    for (const QString& key : DownloadedZips(run)) {
        run.zipErrorFlag = false;
        const QString download = RouteKey::zipIn(downloads, key);
        FileSystem::copyFile(download, RouteKey::zipIn(installed, key), true);
        SetAttributes(download, FileAttribute::Normal);
        run.progress.setCaption(
            QStringLiteral("Verifying file integrity of ") + key + QStringLiteral(".zip"));

        reader.setInputFile(download);
        reader.readZip();
        const Contents contents = contentsOf(reader);
        if (run.zipErrorFlag) {
            run.zipErrorFlag = false;
            SetAsideZip(run, key, SetAsideReason::Damaged);
        } else if (contents.innerZips > 1) {
            SetAsideZip(run, key, SetAsideReason::PatchOrOther);
        } else if (contents.hasProgram) {
            SetAsideZip(run, key, SetAsideReason::ManualInstall);
        } else {
            run.routeZips.append(key);
        }
    }
}
