#include "core/loader/UnrecordedRoute.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/SameBytes.h"
#include "core/common/WinPath.h"
#include "core/loader/CustomScript.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/UndoLists.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

const QString SavedGames = QStringLiteral("*.sav");
const QString AllFiles = QStringLiteral("*.*");

// One of the slot's folders of the route's state: the files of it that are
// handed back, and the library folders that may hold them under a key.
struct StateFolder {
    QString slotFolder;
    QString pattern;
    QString name; // in an unclaimed folder
    std::function<QList<std::optional<QString>>(const QString& key)> keptIn;
};

QList<StateFolder> stateFolders(const QString& simulatorFolder)
{
    QList<StateFolder> folders { { LoadSlot::savesFolder(simulatorFolder), SavedGames,
        QStringLiteral("Saves"), [](const QString& key) { return QList { Library::saves(key) }; } } };
    for (const PreviousRoute::HandedFolder& folder : PreviousRoute::activityFolders()) {
        // A load copies the route's shipped activities in along with the
        // library's own.
        folders.append({ PreviousRoute::slotFolderOf(simulatorFolder, folder), AllFiles, folder.kind,
            [kind = folder.kind](const QString& key) {
                return QList { Library::activityFolder(kind, key),
                    ProgramFolder::defaultActivityFolder(kind, key) };
            } });
    }
    return folders;
}

// The files a hand-back copies from a slot folder: links and sub-folders
// stay out, as CopyAllFiles leaves them. None when the folder is there but
// cannot be listed.
std::optional<QStringList> filesIn(const QString& folder, const QString& pattern)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(folder, pattern));
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const FileSystem::Entry& entry : *entries) {
        if (!entry.isFolder && !entry.isSymLink)
            names.append(entry.name);
    }
    return names;
}

// The slot's state folders that hold files, with their names.
struct SlotState {
    QList<std::pair<StateFolder, QStringList>> folders;
    bool unlisted = false; // a folder that may hold state could not be listed
};

SlotState slotState(const QString& simulatorFolder)
{
    SlotState state;
    for (const StateFolder& folder : stateFolders(simulatorFolder)) {
        const std::optional<QStringList> names = filesIn(folder.slotFolder, folder.pattern);
        state.unlisted = state.unlisted || !names;
        if (names && !names->isEmpty())
            state.folders.append({ folder, *names });
    }
    return state;
}

// A library folder of the key holds the slot file's bytes under its name.
bool keptUnder(const StateFolder& folder, const QString& name, const QString& key)
{
    const QList<std::optional<QString>> kept = folder.keptIn(key);
    return std::any_of(kept.cbegin(), kept.cend(), [&](const std::optional<QString>& libraryFolder) {
        const std::optional<QString> copy
            = libraryFolder ? WinPath::safeJoin(*libraryFolder, name) : std::nullopt;
        return copy && sameBytes(WinPath::join(folder.slotFolder, name), *copy);
    });
}

// The slot paths the undo list names, case-folded.
QSet<QString> listedPlacedFiles(const QString& slot)
{
    QSet<QString> listed;
    for (const QString& line : UndoLists::read(UndoLists::currentFile())) {
        if (const std::optional<QString> path = UndoLists::insideSlot(slot, line))
            listed.insert(WinPath::foldCase(*path));
    }
    return listed;
}

// The slot paths the key's archive places, case-folded; none when it cannot
// be read.
QSet<QString> placedBy(const QString& simulatorFolder, const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    if (!archive)
        return {};
    const QString slot = LoadSlot::folder(simulatorFolder);
    const RouteArchiveCheck check = ExtractRouteArchive::checkArchive(*archive);
    QSet<QString> placed;
    for (const QString& relative : ExtractRouteArchive::listEntries(check.entries, slot).relativePaths)
        placed.insert(WinPath::foldCase(*WinPath::safeJoin(slot, relative)));
    return placed;
}

// The load of the key placed every file the list names, and nothing else:
// each file its archive places is listed, and every other listed file is
// one its custom script may place. A route whose files are a part of
// another's does not fit that other's list, nor a route one of whose files
// was left unlisted.
bool placedExactly(const QString& simulatorFolder, const QString& key, const QSet<QString>& listed,
    const QSet<QString>& placed)
{
    if (placed.isEmpty() || !listed.contains(placed))
        return false;
    QSet<QString> extra = listed - placed;
    for (const QString& path :
        CustomScript::placedFiles({ simulatorFolder, LoadSlot::folder(simulatorFolder), key }))
        extra.remove(WinPath::foldCase(path));
    return extra.isEmpty();
}

// The one route whose load the list tells; none when no route, or more
// than one, fits it.
std::optional<QString> identify(const QString& simulatorFolder)
{
    const QSet<QString> listed = listedPlacedFiles(LoadSlot::folder(simulatorFolder));
    const std::optional<QList<FileSystem::Entry>> archives = LibraryArchives::search();
    if (listed.isEmpty() || !archives)
        return std::nullopt;
    std::optional<QString> fitting;
    for (const QString& name : LibraryArchives::names(*archives)) {
        const QString key = name.chopped(4);
        if (!placedExactly(simulatorFolder, key, listed, placedBy(simulatorFolder, key)))
            continue;
        if (fitting)
            return std::nullopt;
        fitting = key;
    }
    return fitting;
}

// The slot holds the route the index names. The list tells it, and still
// does after a load that could not list a file it placed (its backup
// failed) or after an undo that left a file of the route before: the route
// is held as long as the list names files of its archive and no other route
// fits the list. A list that names nothing in the slot (it could not be
// written), an archive removed by hand while its route was loaded, or one
// that cannot be read, cannot tell; the route's folders the library
// still keeps say that a key with no archive is a route's and not a slip of
// the pen.
bool holds(const QString& simulatorFolder, const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    if (!archive)
        return false;
    if (!FileSystem::exists(*archive)) {
        const QList<Library::Item> items = Library::items(key);
        return std::any_of(items.cbegin(), items.cend(),
            [](const Library::Item& item) { return FileSystem::exists(item.path); });
    }
    const QSet<QString> listed = listedPlacedFiles(LoadSlot::folder(simulatorFolder));
    if (listed.isEmpty())
        return true;
    const QSet<QString> placed = placedBy(simulatorFolder, key);
    if (placed.isEmpty() || placedExactly(simulatorFolder, key, listed, placed))
        return true;
    if (!listed.intersects(placed))
        return false;
    const std::optional<QString> told = identify(simulatorFolder);
    return !told || *told == key;
}

// The route as the route list shows it: its name in the index, else its key.
QString routeName(const QString& key)
{
    const QString name = ReadINI(key, LibraryIndex::Name, QString(), ProgramFolder::indexFile());
    return name.isEmpty() ? key : name;
}

const QString Partial = QStringLiteral(".partial");

// A folder of its own for one pass: its date and time, numbered when a pass
// in the same second made one.
QString newUnclaimedFolder()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString folder = WinPath::join(Library::unclaimedFolder(), stamp);
    for (int n = 2; FileSystem::exists(folder) || FileSystem::exists(folder + Partial); ++n)
        folder = WinPath::join(Library::unclaimedFolder(), QStringLiteral("%1 (%2)").arg(stamp).arg(n));
    return folder;
}

// The library's unclaimed folders, complete or still being built.
QStringList unclaimedFolders(bool partial)
{
    QStringList folders;
    for (const FileSystem::Entry& entry :
        FileSystem::search(WinPath::join(Library::unclaimedFolder(), QStringLiteral("*")))) {
        if (entry.isFolder && !entry.isSymLink && entry.name != u"." && entry.name != u".."
            && entry.name.endsWith(Partial) == partial)
            folders.append(WinPath::join(Library::unclaimedFolder(), entry.name));
    }
    return folders;
}

// Every file of a kept folder's copy holds the bytes of the slot's file of
// its name.
bool slotHoldsAll(const QString& kept, const QList<StateFolder>& folders)
{
    return std::all_of(folders.cbegin(), folders.cend(), [&](const StateFolder& folder) {
        const QString copies = WinPath::join(kept, folder.name);
        const std::optional<QStringList> names = filesIn(copies, AllFiles);
        return names && std::all_of(names->cbegin(), names->cend(), [&](const QString& name) {
            return sameBytes(WinPath::join(copies, name), WinPath::join(folder.slotFolder, name));
        });
    });
}

// A pass cut short while it set the slot's state aside left a folder still
// being built. While the slot holds all it copied, it goes, and this pass
// keeps the state again; what the slot no longer holds is kept under the
// folder's own name.
bool settleUnfinished(const QString& simulatorFolder)
{
    const QList<StateFolder> folders = stateFolders(simulatorFolder);
    for (const QString& partial : unclaimedFolders(true)) {
        if (FileSystem::removeTemporaryFiles(partial, true) > 0)
            return false;
        if (slotHoldsAll(partial, folders)) {
            if (DelTree(partial) > 0)
                return false;
            continue;
        }
        QString complete = partial.chopped(Partial.size());
        if (FileSystem::exists(complete))
            complete = newUnclaimedFolder();
        if (!FileSystem::rename(partial, complete) || !FileSystem::syncFolder(Library::unclaimedFolder()))
            return false;
    }
    return true;
}

// The unclaimed folder that holds the slot's whole state byte for byte
// already: one a pass kept before it was cut short, before the slot's saved
// games left.
std::optional<QString> keptBefore(const SlotState& state)
{
    if (state.unlisted)
        return std::nullopt;
    for (const QString& kept : unclaimedFolders(false)) {
        const bool holdsAll
            = std::all_of(state.folders.cbegin(), state.folders.cend(), [&](const auto& folder) {
                  const auto& [from, names] = folder;
                  return std::all_of(names.cbegin(), names.cend(), [&](const QString& name) {
                      return sameBytes(WinPath::join(from.slotFolder, name),
                          WinPath::join(WinPath::join(kept, from.name), name));
                  });
              });
        if (holdsAll)
            return kept;
    }
    return std::nullopt;
}

} // namespace

namespace UnrecordedRoute {

Found find(const QString& simulatorFolder)
{
    const SlotState state = slotState(simulatorFolder);
    Found found;
    if (state.folders.isEmpty() && !state.unlisted)
        return found;
    found.key = identify(simulatorFolder);
    found.holdsState = state.unlisted;
    for (const auto& [folder, names] : state.folders) {
        for (const QString& name : names)
            found.holdsState = found.holdsState || !found.key || !keptUnder(folder, name, *found.key);
    }
    return found;
}

std::optional<QString> setAside(const QString& simulatorFolder)
{
    const QString folder = newUnclaimedFolder();
    // Built under another name and renamed when whole: a copy cut short
    // never looks like one that is complete.
    const QString building = folder + Partial;
    bool copied = FileSystem::makePath(building);
    for (const StateFolder& from : stateFolders(simulatorFolder)) {
        copied = copied
            && (!FileSystem::isFolder(from.slotFolder)
                || CopyAllFilesDurably(from.slotFolder, WinPath::join(building, from.name), from.pattern)
                        .failed
                    == 0);
    }
    if (!copied || !FileSystem::syncFolder(building)) {
        static_cast<void>(DelTree(building)); // the slot still holds what it copied
        return std::nullopt;
    }
    // The slot's files are deleted next: the folder is found under its name
    // after a crash, and so is the unclaimed folder, which may be new.
    if (!FileSystem::rename(building, folder) || !FileSystem::syncFolder(Library::unclaimedFolder())
        || !FileSystem::syncFolder(Library::folder()))
        return std::nullopt;
    return folder;
}

Kept keep(const QString& simulatorFolder, const QString& loadedKey)
{
    Kept kept;
    kept.key = loadedKey;
    const bool named = loadedKey != LibraryIndex::NoData;
    if (named && holds(simulatorFolder, loadedKey))
        return kept;
    kept.key = LibraryIndex::NoData;
    const QString told = named
        ? QStringLiteral("The library index named %1 as the loaded route, but the load slot did not hold it")
              .arg(routeName(loadedKey))
        : QStringLiteral("The library index named no loaded route");
    const QString state = QStringLiteral(": the saved games and activities in the load slot ");
    if (!settleUnfinished(simulatorFolder)) {
        kept.step = StepResult::failed(
            QStringLiteral("A folder an interrupted pass left in %1 could not be removed or completed.")
                .arg(WinPath::forDisplay(Library::unclaimedFolder())));
        return kept;
    }
    const Found found = find(simulatorFolder);
    if (found.key) {
        // Added to the library's own, never put in its place: the slot may
        // hold only part of what the library keeps of the route. With
        // nothing the library lacks, the route's terrain still goes back and
        // its games still leave the slot, as after any hand-back.
        kept.key = *found.key;
        kept.merge = true;
        if (found.holdsState) {
            kept.keptIn = *found.key;
            kept.note = told + state
                + QStringLiteral("went back to the library as %1's.").arg(routeName(*found.key));
        } else if (named) {
            kept.note = told + u'.';
        }
        return kept;
    }
    if (!found.holdsState) {
        // The index must stop naming a route that is not there.
        if (named) {
            kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
            kept.note = told + u'.';
        }
        return kept;
    }
    std::optional<QString> folder = keptBefore(slotState(simulatorFolder));
    if (!folder)
        folder = setAside(simulatorFolder);
    if (!folder) {
        kept.step = StepResult::failed(QStringLiteral(
            "The saved games and activities in the load slot could not be kept in the library."));
        return kept;
    }
    kept.keptIn = folder->mid(ProgramFolder::path().size() + 1);
    kept.note = told + state + QStringLiteral("were moved to %1.").arg(kept.keptIn);
    kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
    return kept;
}

} // namespace UnrecordedRoute
