#include "core/manager/InstallerZipRebuild.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/CaseBlindSearch.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteEntries.h"

#include <optional>

namespace InstallerZipRebuild {

namespace {

const QString MarkerName = QStringLiteral("Sorvane_Zipped.txt");

// The first entry whose path holds ".exe" anywhere, lower-cased; a Mac's
// copy of an installer is none.
std::optional<QString> installerEntry(const QString& download)
{
    ZipReader reader;
    reader.setInputFile(download);
    reader.listZip();
    for (const QString& path : reader.entries()) {
        if (CaseBlind::contains(path, QLatin1String(".exe")) && !RouteEntries::isMacMetadata(path))
            return path.toLower();
    }
    return std::nullopt;
}

// An installer download can be large: its window is given the chance to stay
// painted while an archive is unpacked or written.
void keepWindowPainted(ArchiveProgress& archive, ProgressSink& progress)
{
    archive.onProgress = [&progress](int) { progress.yieldToEvents(); };
}

// True when the archive was read and every entry extracted: an archive
// libzip cannot open fails no entry, yet extracts none.
bool extractAll(const QString& archive, const QString& folder, ProgressSink& progress)
{
    ZipReader reader;
    keepWindowPainted(reader, progress);
    reader.setInputFile(archive);
    reader.readZip();
    reader.setExtractFolder(folder);
    reader.setUseFolderNames(true);
    reader.clearFileSpecs();
    reader.addFileSpec(QStringLiteral("*"));
    const ZipReader::ExtractResult result = reader.extract();
    return result.archiveRead && result.failed == 0;
}

} // namespace

QString rebuild(const QString& key, ProgressSink& progress)
{
    const QString downloads = ProgramFolder::downloadsFolder();
    const QString scratch = ProgramFolder::zipTempFolder();
    const QString trialScratch = ProgramFolder::zipTemp2Folder();
    const QString download = RouteKey::zipIn(downloads, key);
    // Listed first, so that libzip opens the download while the scratch
    // folders are cleared: what one still holds would go into the new zip; a
    // failed step leaves the download for the import pass to judge.
    const auto entry = installerEntry(download);
    if (DelTree(scratch) > 0 || DelTree(trialScratch) > 0)
        return {};

    if (!entry || !extractAll(download, scratch, progress))
        return {};

    // The installer keeps its folder: setup\route.exe becomes setup\route.zip.
    const auto installer = WinPath::safeJoin(scratch, *entry);
    const auto renamed = WinPath::safeJoin(scratch, entry->chopped(4) + QStringLiteral(".zip"));
    if (!installer || !renamed)
        return {};
    if (SetAttributes(*installer, FileAttribute::Archive) == 0 || !FileSystem::rename(*installer, *renamed))
        return {};

    // Only an installer that unpacks a file at its top is taken for a route's
    // archive; anything else stays for the import pass to judge.
    if (!extractAll(*renamed, trialScratch, progress)
        || OrdinaryFiles::find(WinPath::join(trialScratch, QStringLiteral("*.*"))).isEmpty())
        return {};

    if (!extractAll(*renamed, scratch, progress))
        return {};
    // The renamed installer is the one file the new zip leaves out. Deleting it
    // leaves out exactly that file, where an exclusion by name would also drop
    // files of the same name in the folders below.
    if (!FileSystem::copyFile(
            WinPath::join(ProgramFolder::miscInfo(), MarkerName), WinPath::join(scratch, MarkerName), true)
        || !FileSystem::forceRemove(*renamed))
        return {};

    // A zip of the new name that is there now is a download of the user's
    // own (a run cut short left none of ours): it stays, and so does this one.
    const QString made = MadeZips::keyFor(key);
    const QString building = WinPath::join(downloads, made + QStringLiteral(".tmp"));
    const QString built = RouteKey::zipIn(downloads, made);
    if (FileSystem::exists(built) || !MadeZips::note(made))
        return {};
    ZipWriter writer;
    keepWindowPainted(writer, progress);
    writer.setOutputFile(building);
    writer.newZip();
    writer.addFiles(WinPath::join(scratch, QStringLiteral("*.*")));
    // The download goes only once the new zip is complete and its original is
    // kept on the disk; else the new zip goes again and the download stays as
    // it came.
    const bool complete = writer.createZip() && FileSystem::rename(building, built)
        && FileSystem::copyFileDurably(
            download, RouteKey::zipIn(ProgramFolder::installedZipsFolder(), key), true)
        && FileSystem::forceRemove(download);
    if (!complete) {
        for (const QString& file : { building, built }) {
            // A ".tmp" that stays is passed over by every listing of zips, a
            // made zip is imported as a route of its own.
            if (FileSystem::exists(file))
                static_cast<void>(FileSystem::forceRemove(file));
        }
        MadeZips::forget(made);
        return {};
    }
    return made;
}

void rebuildAll(ProgressSink& progress)
{
    for (const QString& key : DownloadedZips::keys()) {
        progress.setCaption(
            QStringLiteral("Checking ") + key + QStringLiteral(".zip for non-standard files..."));
        rebuild(key, progress);
    }
}

} // namespace InstallerZipRebuild
