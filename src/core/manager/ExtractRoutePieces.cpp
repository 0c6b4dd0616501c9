#include "core/manager/ExtractRoutePieces.h"

#include "core/app/ProgramFolder.h"
#include "core/app/RouteCustomFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/manager/RoutePictures.h"

namespace {

struct Piece {
    QStringList masks;
    const char* folder; // under the program folder; the route key follows
    const char* caption; // the route key and ".zip" follow
};

// In the order of extraction. Every piece lands flat in its folder, whatever
// folder it had in the zip.
const QList<Piece>& pieces()
{
    static const QList<Piece> list {
        { { "*.txt", "*.diz", "*.nfo", "*.trk", "*.rtf", "*.doc", "*.html", "*.htm", "*.pdf", "*.gif",
              "*.jpg", "*.mp3", "*.png" },
            "\\routes\\route_info", "Extracting info from " },
        { { "*.act", "*.asv" }, "\\routes\\activities\\activities", "Extracting activities from " },
        { { "*.srv" }, "\\routes\\activities\\services", "Extracting activity services from " },
        { { "*.pat" }, "\\routes\\activities\\paths", "Extracting activity paths from " },
        { { "*.trf" }, "\\routes\\activities\\traffic", "Extracting activity traffic from " },
        { { "*.con" }, "\\routes\\consists", "Extracting consists from " },
        { { "*.bmp", "*.gif", "*.jpg", "*.pcx" }, "\\routes\\route_pics", "Extracting images from " },
    };
    return list;
}

std::optional<QString> routeFolder(const char* tail, const QString& key)
{
    return WinPath::safeJoin(ProgramFolder::file(QLatin1String(tail)), key);
}

// An earlier import's files of the piece go first, so that the folder holds
// exactly what this zip brings.
void extractPiece(
    ImportRun& run, const Piece& piece, const QString& zip, const QString& key, const QString& folder)
{
    if (FileSystem::exists(folder))
        DelTree(folder);
    ZipReader reader;
    reader.setInputFile(zip);
    reader.setExtractFolder(folder);
    reader.setUseFolderNames(false);
    for (const QString& mask : piece.masks)
        reader.addFileSpec(mask);
    run.progress.setCaption(QLatin1String(piece.caption) + key + QStringLiteral(".zip"));
    reader.extract();
}

// Info pages refer to the route's pictures by their bare names.
void copyPicturesBesidePages(const QString& infoFolder, const QString& picturesFolder)
{
    const bool holdsPage = FileExists(WinPath::join(infoFolder, QStringLiteral("*.htm")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.shtml")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.html")));
    if (holdsPage)
        CopyAllFiles(picturesFolder, infoFolder, QStringLiteral("*.*"));
}

} // namespace

void ExtractRoutePieces(ImportRun& run)
{
    const QStringList keys = run.routeZips;
    for (const QString& key : keys) {
        const std::optional<QString> zip = WinPath::safeJoin(
            ProgramFolder::file(QStringLiteral("\\downloaded_routes")), key + QStringLiteral(".zip"));
        const std::optional<QString> customFolder = routeFolder("\\routes\\custom", key);
        if (!zip || !customFolder)
            continue;
        RouteCustomFolder::createWhenMissing(*customFolder);

        QStringList folders;
        for (const Piece& piece : pieces()) {
            // A key the custom folder took is taken by every library folder.
            const QString folder = *routeFolder(piece.folder, key);
            extractPiece(run, piece, *zip, key, folder);
            folders.append(folder);
        }

        run.progress.setValue(100);
        run.progress.setCaption(QStringLiteral("Optimizing route compression..."));
        copyPicturesBesidePages(folders.first(), folders.last());
        RoutePictures::copyPlaceholder(key);
        run.finalKeys.append(key);
    }
}
