#include "core/manager/InstallerZipRebuild.h"

#include "core/app/ProgramFolder.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

#include <optional>

namespace InstallerZipRebuild {

namespace {

const QString MarkerName = QStringLiteral("Sorvane_Zipped.txt");

QString scratch()
{
    return ProgramFolder::file(QStringLiteral("\\Resources\\ziptemp"));
}

QString trialScratch()
{
    return ProgramFolder::file(QStringLiteral("\\Resources\\ziptemp2"));
}

QString downloads()
{
    return ProgramFolder::file(QStringLiteral("\\downloaded_routes"));
}

// The first entry whose path holds ".exe" anywhere, lower-cased.
std::optional<QString> installerEntry(const QString& download)
{
    ZipReader reader;
    reader.setInputFile(download);
    reader.readZip();
    for (int i = 0; i < reader.entryCount(); ++i) {
        const QString path = reader.entry(i).toLower();
        if (path.contains(QLatin1String(".exe")))
            return path;
    }
    return std::nullopt;
}

ZipReader::ExtractResult extractAll(const QString& archive, const QString& folder)
{
    ZipReader reader;
    reader.setInputFile(archive);
    reader.readZip();
    reader.setExtractFolder(folder);
    reader.setUseFolderNames(true);
    reader.clearFileSpecs();
    reader.addFileSpec(QStringLiteral("*"));
    return reader.extract();
}

void deleteFile(const QString& path)
{
    SetAttributes(path, FileAttribute::Archive);
    FileSystem::removeFile(path);
}

} // namespace

QString rebuild(const QString& name)
{
    const QString download = downloads() + u'\\' + name + QStringLiteral(".zip");
    DelTree(scratch());
    DelTree(trialScratch());

    const auto entry = installerEntry(download);
    if (!entry)
        return {};
    extractAll(download, scratch());

    // The installer keeps its folder: setup\route.exe becomes setup\route.zip.
    const auto installer = WinPath::safeJoin(scratch(), *entry);
    const auto renamed = WinPath::safeJoin(scratch(), entry->chopped(4) + QStringLiteral(".zip"));
    if (!installer || !renamed)
        return {};
    SetAttributes(*installer, FileAttribute::Archive);
    if (!FileSystem::rename(*installer, *renamed))
        return {};

    // Only an installer that unpacks a file at its top is taken for a route's
    // archive; anything else stays for the import pass to judge.
    extractAll(*renamed, trialScratch());
    if (ordinaryFiles(trialScratch() + QStringLiteral("\\*.*")).isEmpty())
        return {};

    extractAll(*renamed, scratch());
    FileSystem::copyFile(
        ProgramFolder::miscInfo() + u'\\' + MarkerName, scratch() + u'\\' + MarkerName, true);
    // The renamed installer is the one file the new zip leaves out. Deleting it
    // leaves out exactly that file, where an exclusion by name would also drop
    // files of the same name in the folders below.
    deleteFile(*renamed);

    const QString key = QStringLiteral("Sorvn-") + name;
    const QString building = downloads() + u'\\' + key + QStringLiteral(".tmp");
    const QString built = downloads() + u'\\' + key + QStringLiteral(".zip");
    ZipWriter writer;
    writer.setOutputFile(building);
    writer.newZip();
    writer.addFiles(scratch() + QStringLiteral("\\*.*"));
    if (!writer.createZip() || !FileSystem::rename(building, built)) {
        deleteFile(building);
        return {};
    }

    // The download goes only once the new zip is complete and its original is
    // kept.
    if (FileSystem::copyFile(download,
            ProgramFolder::file(QStringLiteral("\\original_zips\\Installed\\")) + name
                + QStringLiteral(".zip"),
            true))
        deleteFile(download);
    return key;
}

} // namespace InstallerZipRebuild
