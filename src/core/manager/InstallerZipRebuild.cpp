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

// Nothing when the archive was read and every entry extracted, else why not:
// an archive libzip cannot open fails no entry, yet extracts none; an entry
// that failed though its data reads through failed on the disk.
std::optional<Conversion> extractAll(const QString& archive, const QString& folder, ProgressSink& progress)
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
    if (result.archiveRead && result.failed == 0)
        return std::nullopt;
    return reader.failedOnTheDisk(result) ? Conversion::DiskFailed : Conversion::LeftForImport;
}

} // namespace

Conversion rebuild(const QString& key, ProgressSink& progress)
{
    const QString downloads = ProgramFolder::downloadsFolder();
    const QString scratch = ProgramFolder::zipTempFolder();
    const QString trialScratch = ProgramFolder::zipTemp2Folder();
    const QString download = RouteKey::zipIn(downloads, key);
    // Listed first, so that libzip opens the download while the scratch
    // folders are cleared: what one still holds would go into the new zip.
    const auto entry = installerEntry(download);
    const bool cleared = deleteTree(scratch) && deleteTree(trialScratch);
    if (!entry)
        return Conversion::LeftForImport;
    if (!cleared)
        return Conversion::DiskFailed;
    if (const auto failed = extractAll(download, scratch, progress))
        return *failed;

    // The installer keeps its folder: setup\route.exe becomes setup\route.zip.
    // A zip of that name that the download brought beside it is the
    // download's own, not the disk's fault.
    const auto installer = WinPath::safeJoin(scratch, *entry);
    const auto renamed = WinPath::safeJoin(scratch, entry->chopped(4) + QStringLiteral(".zip"));
    if (!installer || !renamed || FileSystem::exists(*renamed))
        return Conversion::LeftForImport;
    if (SetAttributes(*installer, FileAttribute::Archive) == 0 || !FileSystem::rename(*installer, *renamed))
        return Conversion::DiskFailed;

    // Only an installer that unpacks a file at its top is taken for a route's
    // archive; anything else stays for the import pass to judge.
    if (const auto failed = extractAll(*renamed, trialScratch, progress))
        return *failed;
    if (OrdinaryFiles::find(WinPath::join(trialScratch, QStringLiteral("*.*"))).isEmpty())
        return Conversion::LeftForImport;

    if (const auto failed = extractAll(*renamed, scratch, progress))
        return *failed;
    // The renamed installer is the one file the new zip leaves out. Deleting it
    // leaves out exactly that file, where an exclusion by name would also drop
    // files of the same name in the folders below.
    if (!FileSystem::copyFile(
            WinPath::join(ProgramFolder::miscInfo(), MarkerName), WinPath::join(scratch, MarkerName), true)
        || !FileSystem::forceRemove(*renamed))
        return Conversion::DiskFailed;

    // A zip of the new name that is there now is a download of the user's
    // own (a run cut short left none of ours): it stays, and so does this one.
    const QString made = MadeZips::keyFor(key);
    const QString built = RouteKey::zipIn(downloads, made);
    if (FileSystem::exists(built))
        return Conversion::LeftForImport;
    const std::optional<QString> building = MadeZips::buildingZip();
    if (!building || !MadeZips::note(made))
        return Conversion::DiskFailed;
    ZipWriter writer;
    keepWindowPainted(writer, progress);
    writer.setOutputFile(*building);
    writer.newZip();
    writer.addFiles(WinPath::join(scratch, QStringLiteral("*.*")));
    // The download goes only once the new zip is complete and on the disk, and
    // its original is kept there; else the new zip goes again and the download
    // stays as it came. Every file the zip is written from is one of ours,
    // just written: a zip that cannot be made is the disk's fault too.
    const bool written = writer.createZip();
    const bool moved = written && MadeZips::moveIntoPlace(*building, built);
    const bool complete = moved
        && FileSystem::copyFileDurably(
            download, RouteKey::zipIn(ProgramFolder::installedZipsFolder(), key), true)
        && FileSystem::forceRemove(download);
    if (!complete) {
        // What stays in the build folder goes at the next recovery; a made
        // zip is imported as a route of its own: one that cannot be deleted
        // now stays noted, for the recovery at the start of the import pass.
        if (FileSystem::exists(*building))
            static_cast<void>(FileSystem::forceRemove(*building));
        if (!FileSystem::exists(built) || FileSystem::forceRemove(built))
            MadeZips::forget(made);
        return written && !moved ? Conversion::NotMoved : Conversion::DiskFailed;
    }
    return Conversion::Made;
}

QList<HeldBackZip> rebuildAll(ProgressSink& progress)
{
    QList<HeldBackZip> diskFailed;
    for (const QString& key : DownloadedZips::keys()) {
        progress.setCaption(
            QStringLiteral("Checking ") + key + QStringLiteral(".zip for non-standard files..."));
        const Conversion conversion = rebuild(key, progress);
        if (conversion == Conversion::DiskFailed)
            diskFailed.append({ key, QStringLiteral("Could not convert ") + key + QStringLiteral(".zip.") });
        else if (conversion == Conversion::NotMoved)
            diskFailed.append({ key, MadeZips::notMoved(MadeZips::keyFor(key) + QStringLiteral(".zip")) });
    }
    return diskFailed;
}

} // namespace InstallerZipRebuild
