#include "core/manager/ExtractRoutePieces.h"

#include "core/app/Layout.h"
#include "core/app/RouteCustomFolder.h"
#include "core/common/CaseBlindSearch.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/manager/RouteEntries.h"
#include "core/manager/RoutePictures.h"
#include "core/manager/RouteZipNames.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

struct Piece {
    QStringList extensions; // lower case; each stands for the mask "*." + extension
    std::optional<QString> (*folder)(const QString& key); // the route's library folder
    const char* caption; // the route key and ".zip" follow
    // The load hands the route's activities, paths, services and traffic
    // back into these folders, and the user keeps his own there: an import
    // adds and replaces files, it never empties them.
    bool keepsOtherFiles;
};

// In the order of extraction. Every piece lands flat in its folder, whatever
// folder it had in the zip.
const QList<Piece>& pieces()
{
    static const QList<Piece> list {
        { { "txt", "diz", "nfo", "trk", "rtf", "doc", "html", "htm", "pdf", "gif", "jpg", "mp3", "png" },
            &Library::routeInfo, "Extracting info from ", false },
        { { "act", "asv" },
            [](const QString& key) { return Library::activityFolder(Library::Activities, key); },
            "Extracting activities from ", true },
        { { "srv" }, [](const QString& key) { return Library::activityFolder(Library::Services, key); },
            "Extracting activity services from ", true },
        { { "pat" }, [](const QString& key) { return Library::activityFolder(Library::Paths, key); },
            "Extracting activity paths from ", true },
        { { "trf" }, [](const QString& key) { return Library::activityFolder(Library::Traffic, key); },
            "Extracting activity traffic from ", true },
        { { "con" }, &Library::consists, "Extracting consists from ", false },
        { { "bmp", "gif", "jpg", "pcx" }, &Library::routePictures, "Extracting images from ", false },
    };
    return list;
}

// A zip may hold more than one route folder. The load installs the one whose
// folders it finds first, so the pieces (the track file that names the
// route, its pictures, its activities) come from that folder and from
// outside every route folder, never from another route's folder.
bool inOtherRouteFolder(const QString& entryPath, const QSet<QString>& otherRouteFolders)
{
    if (otherRouteFolders.isEmpty())
        return false;
    const QString lowered = entryPath.toLower();
    return std::any_of(otherRouteFolders.cbegin(), otherRouteFolders.cend(),
        [&lowered](const QString& prefix) { return lowered.startsWith(prefix); });
}

// An extension of at most eight ASCII characters, lowered, as one number;
// nothing for any other, which none of the pieces' extensions is.
std::optional<quint64> packedExtension(QStringView extension)
{
    if (extension.size() > 8)
        return std::nullopt;
    quint64 packed = 0;
    for (const QChar character : extension) {
        const char16_t c = character.unicode();
        if (c == 0 || c >= 0x80)
            return std::nullopt;
        packed = packed << 8 | CaseBlind::lowerAscii(c);
    }
    return packed;
}

// The pieces whose masks a file name's extension matches, by its packed
// extension: asked of every entry of a route, so looked up without a string.
const QHash<quint64, QList<qsizetype>>& piecesByExtension()
{
    static const QHash<quint64, QList<qsizetype>> byExtension = [] {
        QHash<quint64, QList<qsizetype>> table;
        for (qsizetype i = 0; i < pieces().size(); ++i) {
            for (const QString& extension : pieces()[i].extensions)
                table[*packedExtension(extension)].append(i);
        }
        return table;
    }();
    return byExtension;
}

// The piece folders an entry goes to: those of every piece one of whose
// masks its file name matches.
QStringList foldersFor(
    const QString& path, const QStringList& folders, const QSet<QString>& otherRouteFolders)
{
    QStringList targets;
    qsizetype dot = path.size();
    while (dot > 0 && path[dot - 1] != u'.' && path[dot - 1] != u'\\')
        --dot;
    if (dot == 0 || path[dot - 1] != u'.')
        return targets;
    // An extension that is not ASCII is lowered first, which can change its
    // length or turn it into ASCII (the Kelvin sign becomes a k).
    const QStringView stored = QStringView(path).sliced(dot);
    std::optional<quint64> packed = packedExtension(stored);
    if (!packed && !QtPrivate::isAscii(stored))
        packed = packedExtension(stored.toString().toLower());
    const auto matching = packed ? piecesByExtension().constFind(*packed) : piecesByExtension().constEnd();
    if (matching == piecesByExtension().constEnd() || RouteEntries::isMacMetadata(path)
        || inOtherRouteFolder(path, otherRouteFolders))
        return targets;
    for (const qsizetype piece : *matching)
        targets.append(folders[piece]);
    return targets;
}

// All pieces come out in one pass over the zip; the captions of the pieces
// follow the pass through it. False when the disk failed a piece or the
// zip could not be opened.
bool extractPieces(ImportRun& run, const QString& zip, const QString& key, const QStringList& folders)
{
    for (qsizetype i = 0; i < pieces().size(); ++i) {
        // Files an earlier import left that stay sit beside this zip's.
        if (!pieces()[i].keepsOtherFiles && FileSystem::exists(folders[i]))
            static_cast<void>(DelTree(folders[i]));
    }
    ZipReader reader;
    reader.setInputFile(zip);
    reader.readZip();
    const std::shared_ptr<const RouteZipNames> names = RouteZipNames::of(reader.entries());
    qsizetype captions = 0;
    reader.onProgress = [&](int value) {
        for (; captions < qMax<qsizetype>(1, value * pieces().size() / 100); ++captions)
            run.progress.setCaption(QLatin1String(pieces()[captions].caption) + key + QStringLiteral(".zip"));
    };
    // A piece whose entry cannot be read is missing from the library, as a
    // zip without it would be; one the disk failed is not, and neither is a
    // zip the classification read that cannot be opened now.
    const ZipReader::ExtractResult result = reader.extractRouted(
        [&](const QString& path) { return foldersFor(path, folders, names->otherRouteFolders); });
    return result.archiveRead && !reader.failedOnTheDisk(result);
}

// Info pages refer to the route's pictures by their bare names. False when
// a picture could not be copied.
bool copyPicturesBesidePages(const QString& infoFolder, const QString& picturesFolder)
{
    const bool holdsPage = FileExists(WinPath::join(infoFolder, QStringLiteral("*.htm")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.shtml")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.html")));
    return !holdsPage || CopyAllFiles(picturesFolder, infoFolder, QStringLiteral("*.*")).failed == 0;
}

} // namespace

namespace ExtractRoutePieces {

void run(ImportRun& run)
{
    const QStringList keys = run.routeZips;
    for (const QString& key : keys) {
        const std::optional<QString> zip
            = WinPath::safeJoin(ProgramFolder::downloadsFolder(), key + QStringLiteral(".zip"));
        const std::optional<QString> customFolder = Library::custom(key);
        if (!zip || !customFolder)
            continue;
        // A custom folder not made whole only lacks places for the user's
        // files; the next import of the route completes it.
        static_cast<void>(RouteCustomFolder::complete(*customFolder));

        QStringList folders;
        // A key the custom folder took is taken by every library folder.
        for (const Piece& piece : pieces())
            folders.append(*piece.folder(key));
        const bool extracted = extractPieces(run, *zip, key, folders);

        run.progress.setValue(100);
        run.progress.setCaption(QStringLiteral("Optimizing route compression..."));
        // A route filed without all its pieces would stay without them: its
        // download waits for a later run, which extracts them again.
        if (!extracted || !copyPicturesBesidePages(folders.first(), folders.last())
            || !RoutePictures::copyPlaceholder(key)) {
            run.holdBack(
                key, QStringLiteral("Could not extract ") + key + QStringLiteral(".zip into the library."));
            continue;
        }
        run.finalKeys.append(key);
    }
}

} // namespace ExtractRoutePieces
