#include "core/manager/RestructureWrappedRoutes.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipRepacker.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteEntries.h"
#include "core/manager/RouteZipNames.h"
#include "core/manager/SetAsideZip.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

namespace {

// Inner zips that hold one folder of a route rather than the whole route.
bool isComponentZip(const QString& name)
{
    static const QSet<QString> names {
        QStringLiteral("tiles.zip"),
        QStringLiteral("world.zip"),
        QStringLiteral("consists.zip"),
        QStringLiteral("envfiles.zip"),
        QStringLiteral("activities.zip"),
        QStringLiteral("paths.zip"),
        QStringLiteral("services.zip"),
        QStringLiteral("shapes.zip"),
        QStringLiteral("sound.zip"),
        QStringLiteral("td.zip"),
        QStringLiteral("terrtex.zip"),
        QStringLiteral("textures.zip"),
        QStringLiteral("traffic.zip"),
        QStringLiteral("tutor.zip"),
        QStringLiteral("lo_tiles.zip"),
    };
    return names.contains(name.toLower());
}

// The text in front of the route's tiles folder, taken from the first entry
// that has one; "" for a route at the zip's root.
QString rootPrefix(const QList<ZipRepacker::Entry>& entries)
{
    for (const ZipRepacker::Entry& entry : entries) {
        if (RouteEntries::isMacMetadata(entry.path))
            continue;
        const qsizetype tiles = entry.path.indexOf(QLatin1String("\\tiles\\"), 0, Qt::CaseInsensitive);
        if (tiles >= 0)
            return entry.path.left(tiles + 1);
    }
    return QString();
}

// The new zip's tree as it would stand on the product's case-blind disk,
// planned before anything is written: a later entry for a place takes the
// place of an earlier one (as one extraction after another would), each
// folder and file keeps the spelling it was first given, and a file where a
// folder is (or the other way round) makes the tree impossible.
class RebuiltTree {
public:
    // False when the entry cannot be stored as a file of the tree.
    bool place(int source, int index, const QString& entryPath)
    {
        const QString path = entryPath.contains(QLatin1String("\\\\"))
            ? entryPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\')
            : entryPath;
        const QString folded = WinPath::foldCase(path);
        QString spelled; // the folders so far, each as it was first spelled
        qsizetype start = 0;
        for (qsizetype cut = path.indexOf(u'\\'); cut >= 0;
             start = cut + 1, cut = path.indexOf(u'\\', start)) {
            const QString folder = folded.left(cut + 1);
            auto known = m_folders.constFind(folder);
            if (known == m_folders.constEnd()) {
                if (m_files.contains(folded.left(cut)))
                    return false;
                known = m_folders.insert(folder, spelled + path.mid(start, cut + 1 - start));
            }
            spelled = *known;
        }
        if (m_folders.contains(folded + u'\\'))
            return false;
        const auto existing = m_files.constFind(folded);
        if (existing != m_files.constEnd()) {
            Placed& placed = m_placed[*existing];
            placed.source = source;
            placed.index = index;
            return true;
        }
        m_files.insert(folded, m_placed.size());
        m_placed.append({ source, index, spelled + path.mid(start) });
        return true;
    }

    void planInto(ZipRepacker& repacker) const
    {
        for (const Placed& placed : m_placed)
            repacker.add(placed.source, placed.index, placed.path);
    }

private:
    struct Placed {
        int source;
        int index;
        QString path;
    };
    QList<Placed> m_placed;
    QHash<QString, qsizetype> m_files; // folded path -> its place in m_placed
    QHash<QString, QString> m_folders; // folded folder path, "\\" at its end -> as first spelled
};

// A zip rebuilt from the stored data of its own entries and, for a wrapped
// route, of its inner zip's: no tree is unpacked and nothing is compressed
// again. The only file on disk besides the new zip is the inner zip, taken
// out once into a work folder of the program's temp folder.
class Rebuild {
public:
    Rebuild(ImportRun& run, const QString& key)
        : m_run(run)
        , m_key(key)
        , m_downloads(ProgramFolder::downloadsFolder())
        , m_download(RouteKey::zipIn(m_downloads, key))
        , m_made(MadeZips::keyFor(key))
    {
        m_repacker.onProgress = [this](int) { m_run.progress.setValue(m_run.fakeProgress.advance()); };
        ZipReader listing;
        listing.onFailure = [this] { m_run.zipErrorFlag = true; };
        listing.setInputFile(m_download);
        listing.readZip();
        m_names = RouteZipNames::of(listing.entries());
    }

    // The inner zip's index among the outer zip's entries, or nothing for a
    // route that wraps none.
    std::optional<int> innerZip() const { return m_names->lastInnerZip; }

    bool holdsMacMetadata() const { return m_names->holdsMacMetadata; }

    // The rebuilt zip "Sorvn-" + key replaces the download only once it is
    // complete. A route whose zips cannot be read is filed as a damaged zip,
    // its download untouched until then; one the disk failed stays for a
    // later run.
    void unwrap(int inner)
    {
        const QString work = MadeZips::workFolder(m_made);
        // A zip of the new name that is there now is a download of the
        // user's own (a run cut short left none of ours), which stays.
        const bool nameFree = !FileSystem::exists(RouteKey::zipIn(m_downloads, m_made));
        const bool noted = nameFree && MadeZips::note(m_made);
        const bool cleared = !noted || !FileSystem::exists(work) || deleteTree(work);
        m_diskFailed = (nameFree && !noted) || !cleared;
        const bool rebuilt = noted && cleared && openOuter() && planUnwrapped(inner, work) && writeAs(m_made);
        // Scratch left behind is cleared before its next use.
        if (FileSystem::exists(work))
            static_cast<void>(DelTree(work));
        if (rebuilt && !FileSystem::forceRemove(m_download)) {
            // Both would be filed: the made zip goes again, and the download
            // waits for the next run. One that cannot be deleted stays noted
            // and waits too, for the recovery to delete it.
            const QString reason = QStringLiteral("Could not replace ") + m_key + QStringLiteral(".zip.");
            if (FileSystem::forceRemove(RouteKey::zipIn(m_downloads, m_made)))
                MadeZips::forget(m_made);
            else
                m_run.holdBack(m_made, reason);
            m_run.holdBack(m_key, reason);
            return;
        }
        if (!rebuilt) {
            // A made zip that stays is imported as a route of its own: one
            // whose move into place was not known to reach the disk goes,
            // and one that cannot be deleted stays noted, for the recovery.
            const QString madeZip = RouteKey::zipIn(m_downloads, m_made);
            if (noted && (!FileSystem::exists(madeZip) || FileSystem::forceRemove(madeZip)))
                MadeZips::forget(m_made);
            if (m_diskFailed)
                m_run.holdBack(m_key,
                    m_notMoved ? MadeZips::notMoved(m_made + QStringLiteral(".zip"))
                               : QStringLiteral("Could not rebuild ") + m_key + QStringLiteral(".zip."));
            else
                SetAside::zip(m_run, m_key, SetAsideReason::Damaged, KeptCopy::OfThisZip);
            return;
        }
        m_run.routeZips.append(m_made);
    }

    // A route zip from a Mac takes its place again without the Mac's
    // additions; its download is kept in original_zips\Installed.
    void dropMacMetadata()
    {
        if (!openOuter())
            return;
        RebuiltTree tree;
        const QList<ZipRepacker::Entry>& entries = outerEntries();
        for (int i = 0; i < entries.size(); ++i) {
            const ZipRepacker::Entry& entry = entries[i];
            if (RouteEntries::isMacMetadata(entry.path) || entry.path.endsWith(u'\\'))
                continue;
            if (!entry.trusted || !tree.place(*m_outer, i, entry.path))
                return;
        }
        tree.planInto(m_repacker);
        // The repacked zip takes the download's place: its bytes must be on
        // the disk before the download's are gone.
        const std::optional<QString> building = MadeZips::buildingZip();
        const bool written = building && m_repacker.write(*building);
        if (!written || !FileSystem::replaceFileDurably(*building, m_download)) {
            discard(building);
            m_run.holdBack(m_key,
                written ? MadeZips::notMoved(QStringLiteral("the repacked ") + m_key + QStringLiteral(".zip"))
                        : QStringLiteral("Could not repack ") + m_key + QStringLiteral(".zip."));
        }
    }

private:
    // The outer zip as a source of entries, opened only for a rebuild.
    bool openOuter()
    {
        m_outer = m_repacker.addSource(m_download);
        return m_outer.has_value();
    }

    const QList<ZipRepacker::Entry>& outerEntries() const { return m_repacker.entries(*m_outer); }

    bool planUnwrapped(int inner, const QString& work)
    {
        const QString innerPath = outerEntries()[inner].path;
        const std::optional<int> innerSource = takeOutInnerZip(inner, work);
        m_run.progress.setCaption(QStringLiteral("Recreating Route file structure..."));
        if (!innerSource)
            return false;
        const bool component = isComponentZip(WinPath::fileName(innerPath));

        RebuiltTree tree;
        // The outer zip's own files keep their paths; beside a component
        // zip its generated files stay out too, as they do from the
        // component.
        const QList<ZipRepacker::Entry>& outer = outerEntries();
        for (int i = 0; i < outer.size(); ++i) {
            if (i != inner && !staysOut(outer[i].path, component) && !place(tree, *m_outer, i, outer[i].path))
                return false;
        }
        if (!(component ? placeComponent(tree, *innerSource, innerPath) : placeRoute(tree, *innerSource)))
            return false;
        m_run.progress.setCaption(QStringLiteral("Restructuring ") + m_key + QStringLiteral("..."));
        tree.planInto(m_repacker);
        return true;
    }

    // Folder entries, the Mac's additions and, where asked, generated files
    // have no place in the new zip.
    static bool staysOut(const QString& path, bool dropGenerated)
    {
        return path.endsWith(u'\\') || RouteEntries::isMacMetadata(path)
            || (dropGenerated && RouteEntries::isGenerated(path));
    }

    bool place(RebuiltTree& tree, int source, int index, const QString& path)
    {
        return m_repacker.entries(source)[index].trusted && WinPath::safeJoin(m_downloads, path)
            && tree.place(source, index, path);
    }

    // A component's files go flat into the folder the inner zip is named
    // after, beside it.
    bool placeComponent(RebuiltTree& tree, int source, const QString& innerPath)
    {
        m_run.progress.setCaption(QStringLiteral("Reticulating fractal spline curves..."));
        const QString folder = innerPath.chopped(4);
        const QList<ZipRepacker::Entry>& entries = m_repacker.entries(source);
        for (int i = 0; i < entries.size(); ++i) {
            if (staysOut(entries[i].path, true))
                continue;
            if (!place(tree, source, i, WinPath::join(folder, WinPath::fileName(entries[i].path))))
                return false;
        }
        return true;
    }

    // The whole route: each entry below the route's root prefix moves up by
    // that prefix, every other entry keeps its path; generated files stay
    // out.
    bool placeRoute(RebuiltTree& tree, int source)
    {
        const QList<ZipRepacker::Entry>& entries = m_repacker.entries(source);
        const QString prefix = rootPrefix(entries);
        m_run.progress.setCaption(QStringLiteral("Creating paths for ") + m_key + QStringLiteral("..."));
        m_run.progress.setCaption(QStringLiteral("Reticulating fractal spline curves..."));
        for (int i = 0; i < entries.size(); ++i) {
            const QString& path = entries[i].path;
            const bool belowPrefix = !prefix.isEmpty() && path.startsWith(prefix, Qt::CaseInsensitive);
            const QString stripped = belowPrefix ? path.mid(prefix.size()) : path;
            if (stripped.isEmpty() || staysOut(stripped, true))
                continue;
            if (!place(tree, source, i, stripped))
                return false;
        }
        return true;
    }

    // The inner zip, read to its end (its CRC checked) into the work folder
    // and opened from there.
    std::optional<int> takeOutInnerZip(int inner, const QString& work)
    {
        const QString& innerPath = outerEntries()[inner].path;
        // Selected by its exact path, which a wildcard would turn into a
        // pattern.
        if (!outerEntries()[inner].trusted || FileSystem::hasWildcards(innerPath))
            return std::nullopt;
        ZipReader reader;
        reader.setInputFile(m_download);
        reader.setExtractFolder(work);
        reader.setUseFolderNames(false);
        reader.addFileSpec(innerPath);
        const ZipReader::ExtractResult result = reader.extract();
        if (!result.archiveRead || result.written != 1 || result.failed != 0) {
            // An inner zip that reads through was not written: the disk failed.
            m_diskFailed = result.archiveRead && result.failed > 0 && reader.readsThrough(inner);
            return std::nullopt;
        }
        return m_repacker.addSource(WinPath::join(work, WinPath::fileName(innerPath)));
    }

    bool writeAs(const QString& key)
    {
        const std::optional<QString> building = MadeZips::buildingZip();
        const bool written = building && m_repacker.write(*building);
        if (written && MadeZips::moveIntoPlace(*building, RouteKey::zipIn(m_downloads, key)))
            return true;
        m_notMoved = written;
        m_diskFailed = !m_repacker.failedOnSources();
        discard(building);
        return false;
    }

    // A zip left unfinished in the build folder takes a route's room until
    // the next run's recovery: it goes now when it can.
    static void discard(const std::optional<QString>& building)
    {
        if (building && FileSystem::exists(*building))
            static_cast<void>(FileSystem::forceRemove(*building));
    }

    ImportRun& m_run;
    const QString m_key;
    const QString m_downloads;
    const QString m_download;
    const QString m_made;
    std::shared_ptr<const RouteZipNames> m_names; // of the outer zip's stored paths
    ZipRepacker m_repacker;
    std::optional<int> m_outer;
    // The rebuild failed on the disk (a write, copy, rename or delete), not
    // on what the zips hold.
    bool m_diskFailed = false;
    // The step that failed was the move of the complete zip into place.
    bool m_notMoved = false;
};

} // namespace

namespace RestructureWrappedRoutes {

void run(ImportRun& run)
{
    // Only the candidates present now: the rebuilt zips appended meanwhile
    // are plain routes already.
    const QStringList candidates = run.routeZips;
    for (const QString& key : candidates) {
        if (!RouteKey::isPlain(key))
            continue;
        Rebuild route(run, key);
        if (const std::optional<int> inner = route.innerZip())
            route.unwrap(*inner);
        else if (route.holdsMacMetadata())
            route.dropMacMetadata();
    }
}

} // namespace RestructureWrappedRoutes
