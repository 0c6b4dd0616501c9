#include "core/manager/RestructureWrappedRoutes.h"

#include "core/app/ProgramFolder.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"
#include "core/manager/RouteKey.h"
#include "core/manager/SetAsideZip.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

namespace {

const QString RebuiltPrefix = QStringLiteral("Sorvn-");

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

// Terrain files the simulator makes itself, and backups.
bool isGenerated(const QString& path)
{
    return path.endsWith(QLatin1String("_e.raw"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String("_n.raw"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".bk"), Qt::CaseInsensitive);
}

// The text in front of the route's tiles folder, taken from the first entry
// that has one; "" for a route at the zip's root.
QString rootPrefix(const ZipReader& reader)
{
    for (int i = 0; i < reader.entryCount(); ++i) {
        const QString path = reader.entry(i);
        const qsizetype tiles = path.indexOf(QLatin1String("\\tiles\\"), 0, Qt::CaseInsensitive);
        if (tiles >= 0)
            return path.left(tiles + 1);
    }
    return QString();
}

void deleteFile(const QString& path)
{
    SetAttributes(path, FileAttribute::Archive);
    FileSystem::removeFile(path);
}

// Moves a folder's content into another. A folder the target lacks moves
// whole, so a route's tree moves in a few renames; a file replaces the
// target's file of that name.
bool moveInto(const QString& from, const QString& to)
{
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(from, QStringLiteral("*.*")))) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        const QString source = WinPath::join(from, entry.name);
        const QString target = WinPath::join(to, entry.name);
        const auto existing = FileSystem::stat(target);
        if (existing && existing->isFolder && entry.isFolder) {
            if (!moveInto(source, target))
                return false;
            continue;
        }
        if (existing && !existing->isFolder && !entry.isFolder)
            deleteFile(target);
        if (!FileSystem::rename(source, target))
            return false;
    }
    return true;
}

// One wrapped route rebuilt as a plain route zip. Everything happens in a
// folder of the program's own temp folder, fresh for the route: the route's
// tree to be zipped again, and beside it the inner zip's entries as stored.
class WrappedRoute {
public:
    WrappedRoute(ImportRun& run, const QString& key)
        : m_run(run)
        , m_key(key)
        , m_downloads(ProgramFolder::file(QStringLiteral("\\downloaded_routes")))
        , m_work(WinPath::join(ProgramFolder::file(QStringLiteral("\\resources\\temp")), RebuiltPrefix + key))
        , m_tree(WinPath::join(m_work, QStringLiteral("route")))
        , m_staging(WinPath::join(m_work, QStringLiteral("inner")))
    {
        const auto advance = [this](int) { m_run.progress.setValue(m_run.fakeProgress.advance()); };
        m_outer.onFailure = [this] { m_run.zipErrorFlag = true; };
        m_outer.onProgress = advance;
        m_inner.onProgress = advance;
        m_writer.onProgress = advance;
    }

    // The inner zip's path in the outer zip, or nothing for a route that
    // wraps none.
    std::optional<QString> innerZipPath()
    {
        m_outer.setInputFile(RouteKey::zipIn(m_downloads, m_key));
        m_outer.readZip();
        std::optional<QString> inner;
        for (int i = 0; i < m_outer.entryCount(); ++i) {
            if (m_outer.entry(i).contains(QLatin1String(".zip"), Qt::CaseInsensitive))
                inner = m_outer.entry(i);
        }
        return inner;
    }

    // The rebuilt zip replaces the download only once it is complete; a
    // route that cannot be rebuilt is filed as a damaged zip, its download
    // untouched until then.
    void rebuild(const QString& innerPath)
    {
        DelTree(m_work);
        const bool rebuilt = unpack(innerPath) && zipTree();
        DelTree(m_work);
        if (!rebuilt) {
            const QString partial = temporaryZip();
            if (FileExists(partial))
                deleteFile(partial);
            SetAsideZip(m_run, m_key, SetAsideReason::Damaged);
            return;
        }
        deleteFile(RouteKey::zipIn(m_downloads, m_key));
        m_run.routeZips.append(RebuiltPrefix + m_key);
        Globals::MadeZips.append(RebuiltPrefix + m_key);
    }

private:
    bool unpack(const QString& innerPath)
    {
        if (!extractAll(m_outer, m_tree, true))
            return false;
        m_run.progress.setCaption(QStringLiteral("Recreating Route file structure..."));
        const auto innerZip = WinPath::safeJoin(m_tree, innerPath);
        if (!innerZip)
            return false;
        m_inner.setInputFile(*innerZip);
        m_component = isComponentZip(WinPath::fileName(innerPath));
        const bool unpacked = m_component ? unpackComponent(innerPath) : unpackRoute();
        deleteFile(*innerZip);
        return unpacked;
    }

    // A component's files go flat into the folder the inner zip is named
    // after, beside it.
    bool unpackComponent(const QString& innerPath)
    {
        m_run.progress.setCaption(QStringLiteral("Reticulating fractal spline curves..."));
        const auto folder = WinPath::safeJoin(m_tree, innerPath.chopped(4));
        return folder && extractAll(m_inner, *folder, false);
    }

    // The whole route: each entry below the route's root prefix moves up by
    // that prefix, every other entry keeps its path; generated files stay
    // out.
    bool unpackRoute()
    {
        if (!m_inner.readZip())
            return false;
        const QString prefix = rootPrefix(m_inner);
        m_run.progress.setCaption(QStringLiteral("Creating paths for ") + m_key + QStringLiteral("..."));
        const auto isBelowPrefix = [&prefix](const QString& entry) {
            return !prefix.isEmpty() && entry.startsWith(prefix, Qt::CaseInsensitive);
        };
        // Of several entries for one place the last wins, as extractions one
        // after another overwrite: only that one is unpacked.
        QHash<QString, QString> lastForPlace; // case-folded path below the tree -> entry
        for (int i = 0; i < m_inner.entryCount(); ++i) {
            const QString entry = m_inner.entry(i);
            const QString stripped = isBelowPrefix(entry) ? entry.mid(prefix.size()) : entry;
            if (!stripped.isEmpty() && !stripped.endsWith(u'\\') && !isGenerated(stripped))
                lastForPlace.insert(WinPath::foldCase(stripped), entry);
        }
        QStringList keepPath;
        QStringList moveUp;
        for (const QString& entry : std::as_const(lastForPlace))
            (isBelowPrefix(entry) ? moveUp : keepPath).append(entry);

        // One pass over the inner zip for each group; the entries below the
        // prefix then move up folder by folder, not file by file.
        m_run.progress.setCaption(QStringLiteral("Reticulating fractal spline curves..."));
        if (!extractEntries(keepPath, m_tree) || !extractEntries(moveUp, m_staging))
            return false;
        if (moveUp.isEmpty())
            return true;
        const auto root = WinPath::safeJoin(m_staging, prefix);
        return root && moveInto(*root, m_tree);
    }

    // Beside a component zip, generated files are left out wherever they
    // lie, the outer zip's own too. A whole route's were never unpacked, and
    // the outer zip's own files all go in.
    bool zipTree()
    {
        m_run.progress.setCaption(QStringLiteral("Restructuring ") + m_key + QStringLiteral("..."));
        m_writer.setOutputFile(temporaryZip());
        m_writer.newZip();
        m_writer.addFiles(WinPath::join(m_tree, QStringLiteral("*.*")));
        if (m_component) {
            for (const char* generated : { "*_e.raw", "*_n.raw", "*.bk" })
                m_writer.excludeFiles(WinPath::join(m_tree, QLatin1String(generated)));
        }
        const QString rebuilt = RouteKey::zipIn(m_downloads, RebuiltPrefix + m_key);
        return m_writer.createZip() && FileSystem::rename(temporaryZip(), rebuilt)
            && FileSystem::isFile(rebuilt);
    }

    QString temporaryZip() const { return WinPath::join(m_downloads, m_key + QStringLiteral(".tmp")); }

    bool extractEntries(const QStringList& entries, const QString& folder)
    {
        if (entries.isEmpty())
            return true;
        m_inner.clearFileSpecs();
        for (const QString& entry : entries)
            m_inner.addFileSpec(entry);
        return extract(m_inner, folder, true);
    }

    // Every entry, as an extraction that failed for any entry is no route.
    bool extractAll(ZipReader& reader, const QString& folder, bool useFolderNames)
    {
        reader.clearFileSpecs();
        reader.addFileSpec(QStringLiteral("*"));
        return extract(reader, folder, useFolderNames);
    }

    bool extract(ZipReader& reader, const QString& folder, bool useFolderNames)
    {
        reader.setExtractFolder(folder);
        reader.setUseFolderNames(useFolderNames);
        const ZipReader::ExtractResult result = reader.extract();
        return result.archiveRead && result.failed == 0;
    }

    ImportRun& m_run;
    const QString m_key;
    const QString m_downloads;
    const QString m_work;
    const QString m_tree;
    const QString m_staging;
    ZipReader m_outer;
    ZipReader m_inner;
    ZipWriter m_writer;
    bool m_component = false;
};

} // namespace

void RestructureWrappedRoutes(ImportRun& run)
{
    // Only the candidates present now: the rebuilt zips appended meanwhile
    // are plain routes already.
    const QStringList candidates = run.routeZips;
    for (const QString& key : candidates) {
        if (!RouteKey::isPlain(key))
            continue;
        WrappedRoute route(run, key);
        if (const auto innerPath = route.innerZipPath())
            route.rebuild(*innerPath);
    }
}
