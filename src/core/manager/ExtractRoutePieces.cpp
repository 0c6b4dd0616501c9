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
#include "core/loader/ExtractRouteArchive.h"
#include "core/manager/RouteEntries.h"
#include "core/manager/RoutePictures.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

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
class OtherRouteFolders {
public:
    // Asked of every entry of a route: an ASCII path is asked case-blind as
    // it is, which answers as its lower-case form would, and only the
    // prefixes kept are lowered; any other path is lowered first.
    explicit OtherRouteFolders(const QStringList& entryPaths)
    {
        const QString loaded = ExtractRouteArchive::rootPrefix(entryPaths);
        for (const QString& path : entryPaths) {
            const bool ascii = QtPrivate::isAscii(path);
            const QString lowered = ascii ? QString() : path.toLower();
            const QStringView asked = ascii ? QStringView(path) : QStringView(lowered);
            for (const QLatin1StringView folder :
                { QLatin1StringView("\\tiles\\"), QLatin1StringView("\\world\\") }) {
                const qsizetype at = ascii ? CaseBlind::find(asked, folder) : asked.indexOf(folder);
                const QStringView prefix = asked.left(at + 1);
                if (at >= 0 && !isLoadedOrAbove(loaded, prefix, ascii))
                    m_prefixes.insert(prefix.toString().toLower());
            }
        }
    }

    bool hold(const QString& entryPath) const
    {
        if (m_prefixes.isEmpty())
            return false;
        const QString lowered = entryPath.toLower();
        return std::any_of(m_prefixes.cbegin(), m_prefixes.cend(),
            [&lowered](const QString& prefix) { return lowered.startsWith(prefix); });
    }

private:
    // The prefix, lowered, is the loaded route's own or a folder above it.
    static bool isLoadedOrAbove(const QString& loaded, QStringView prefix, bool ascii)
    {
        if (prefix.size() > loaded.size())
            return false;
        if (!ascii)
            return QStringView(loaded).startsWith(prefix);
        for (qsizetype i = 0; i < prefix.size(); ++i) {
            const char16_t c = prefix[i].unicode();
            if (loaded[i].unicode() != (c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c))
                return false;
        }
        return true;
    }

    QSet<QString> m_prefixes;
};

// The pieces whose masks a file name's extension matches, by extension.
const QHash<QString, QList<qsizetype>>& piecesByExtension()
{
    static const QHash<QString, QList<qsizetype>> byExtension = [] {
        QHash<QString, QList<qsizetype>> table;
        for (qsizetype i = 0; i < pieces().size(); ++i) {
            for (const QString& extension : pieces()[i].extensions)
                table[extension].append(i);
        }
        return table;
    }();
    return byExtension;
}

// The piece folders an entry goes to: those of every piece one of whose
// masks its file name matches. Asked of every entry of a route, so the
// extension is looked up rather than matched against each mask.
QStringList foldersFor(const QString& path, const QStringList& folders, const OtherRouteFolders& others)
{
    static const qsizetype longest = [] {
        qsizetype length = 0;
        for (auto it = piecesByExtension().cbegin(); it != piecesByExtension().cend(); ++it)
            length = std::max(length, it.key().size());
        return length;
    }();
    QStringList targets;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || path.indexOf(u'\\', dot) >= 0)
        return targets;
    // An ASCII extension is lowered in place, without allocating, and one
    // longer than any of the pieces' matches none; lowering any other can
    // change its length (or turn the Kelvin sign into a k).
    const QStringView stored = QStringView(path).sliced(dot + 1);
    const bool ascii = QtPrivate::isAscii(stored);
    if (ascii && stored.size() > longest)
        return targets;
    std::array<char16_t, 8> buffer;
    QString extension;
    if (ascii && stored.size() <= qsizetype(buffer.size())) {
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const char16_t c = stored[i].unicode();
            buffer[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
        extension = QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), stored.size());
    } else {
        extension = stored.toString().toLower();
    }
    const auto matching = piecesByExtension().constFind(extension);
    if (matching == piecesByExtension().constEnd() || RouteEntries::isMacMetadata(path) || others.hold(path))
        return targets;
    for (const qsizetype piece : *matching)
        targets.append(folders[piece]);
    return targets;
}

// All pieces come out in one pass over the zip; the captions of the pieces
// follow the pass through it.
void extractPieces(ImportRun& run, const QString& zip, const QString& key, const QStringList& folders)
{
    for (qsizetype i = 0; i < pieces().size(); ++i) {
        // Files an earlier import left that stay sit beside this zip's.
        if (!pieces()[i].keepsOtherFiles && FileSystem::exists(folders[i]))
            static_cast<void>(DelTree(folders[i]));
    }
    ZipReader reader;
    reader.setInputFile(zip);
    reader.readZip();
    const OtherRouteFolders others(reader.entries());
    qsizetype captions = 0;
    reader.onProgress = [&](int value) {
        for (; captions < qMax<qsizetype>(1, value * pieces().size() / 100); ++captions)
            run.progress.setCaption(QLatin1String(pieces()[captions].caption) + key + QStringLiteral(".zip"));
    };
    // A piece that did not extract is missing from the library, as a zip
    // without it would be.
    static_cast<void>(
        reader.extractRouted([&](const QString& path) { return foldersFor(path, folders, others); }));
}

// Info pages refer to the route's pictures by their bare names.
void copyPicturesBesidePages(const QString& infoFolder, const QString& picturesFolder)
{
    const bool holdsPage = FileExists(WinPath::join(infoFolder, QStringLiteral("*.htm")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.shtml")))
        || FileExists(WinPath::join(infoFolder, QStringLiteral("*.html")));
    // A picture missing beside a page only leaves a gap in the page.
    if (holdsPage)
        static_cast<void>(CopyAllFiles(picturesFolder, infoFolder, QStringLiteral("*.*")));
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
        // A custom folder not made whole only lacks places for the user's files.
        static_cast<void>(RouteCustomFolder::createWhenMissing(*customFolder));

        QStringList folders;
        // A key the custom folder took is taken by every library folder.
        for (const Piece& piece : pieces())
            folders.append(*piece.folder(key));
        extractPieces(run, *zip, key, folders);

        run.progress.setValue(100);
        run.progress.setCaption(QStringLiteral("Optimizing route compression..."));
        copyPicturesBesidePages(folders.first(), folders.last());
        RoutePictures::copyPlaceholder(key);
        run.finalKeys.append(key);
    }
}

} // namespace ExtractRoutePieces
