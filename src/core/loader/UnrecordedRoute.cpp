#include "core/loader/UnrecordedRoute.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/SameBytes.h"
#include "core/common/WinPath.h"
#include "core/loader/LentState.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/PreviousRoute.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace {

using UnrecordedRoute::Kept;

// One of the slot's folders of the route's state, every file of which is
// handed back (the saves folder's at any depth), and the library folders
// that may hold them under a key.
struct StateFolder {
    QString slotFolder;
    QString name; // in an unclaimed folder
    bool withSubfolders = false;
    std::function<QList<std::optional<QString>>(const QString& key)> keptIn;
};

QList<StateFolder> stateFolders(const QString& simulatorFolder)
{
    QList<StateFolder> folders { { LoadSlot::savesFolder(simulatorFolder), QStringLiteral("Saves"), true,
        [](const QString& key) { return QList { Library::saves(key) }; } } };
    for (const PreviousRoute::HandedFolder& folder : PreviousRoute::activityFolders()) {
        // A load copies the route's shipped activities in along with the
        // library's own.
        folders.append({ PreviousRoute::slotFolderOf(simulatorFolder, folder), folder.kind, false,
            [kind = folder.kind](const QString& key) {
                return QList { Library::activityFolder(kind, key),
                    ProgramFolder::defaultActivityFolder(kind, key) };
            } });
    }
    return folders;
}

// The files a hand-back copies from a slot folder, or from a kept copy of
// one, as the durable copies take them: a pipe, a socket or a device holds
// nothing to keep, and a name no path can carry stays in the slot
// (PreviousRoute::filesNotHandedBack). None when a folder is there but
// cannot be listed.
std::optional<QStringList> filesIn(const StateFolder& folder, const QString& at)
{
    return folder.withSubfolders ? OrdinaryFiles::tryFindCopiedBelow(at)
                                 : OrdinaryFiles::tryFindCopied(WinPath::join(at, AllFiles));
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
        const std::optional<QStringList> names = filesIn(folder, folder.slotFolder);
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

// Each of the named files holds the same bytes in the slot folder and in a
// kept folder's copy of it.
bool sameFiles(const StateFolder& folder, const QString& kept, const QStringList& names)
{
    const QString copies = WinPath::join(kept, folder.name);
    return std::all_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return sameBytes(WinPath::join(folder.slotFolder, name), WinPath::join(copies, name));
    });
}

// Every file of a kept folder's copy holds the bytes of the slot's file of
// its name.
bool slotHoldsAll(const QString& kept, const QList<StateFolder>& folders)
{
    return std::all_of(folders.cbegin(), folders.cend(), [&](const StateFolder& folder) {
        const std::optional<QStringList> names = filesIn(folder, WinPath::join(kept, folder.name));
        return names && sameFiles(folder, kept, *names);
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
        const bool holdsAll = std::all_of(state.folders.cbegin(), state.folders.cend(),
            [&](const auto& folder) { return sameFiles(folder.first, kept, folder.second); });
        if (holdsAll)
            return kept;
    }
    return std::nullopt;
}

// A pass hands back the key's state, or none for LibraryIndex::NoData.
Kept handingBack(const QString& key, StepResult step = StepResult::done())
{
    Kept kept;
    kept.step = std::move(step);
    kept.key = key;
    return kept;
}

// What the slot holds of a route the index does not record, or names
// without proof.
struct Found {
    // The route its state goes back to (LoadedRouteProof::routeTold).
    std::optional<QString> key;
    // The slot holds saved games or activity files that the library does not
    // hold byte for byte under that key (as its own or as shipped defaults):
    // every one of them when there is no key. A load stopped after handing
    // its route back, or while copying the new route's state in, leaves only
    // such copies. A slot folder that cannot be listed may hold some.
    bool holdsState = false;
};

// Looks at the slot's state first, and reads the library's archives only
// when there is some.
Found find(const QString& simulatorFolder, const QString& loadedKey)
{
    const SlotState state = slotState(simulatorFolder);
    Found found;
    if (state.folders.isEmpty() && !state.unlisted)
        return found;
    found.key = LoadedRouteProof::routeTold(simulatorFolder, loadedKey);
    found.holdsState = state.unlisted;
    for (const auto& [folder, names] : state.folders) {
        for (const QString& name : names)
            found.holdsState = found.holdsState || !found.key || !keptUnder(folder, name, *found.key);
    }
    return found;
}

// Where the slot's state was kept, or where keeping it stopped.
struct SetAside {
    std::optional<QString> folder;
    QString stoppedAt;
};

// Where a durable copy of one slot folder into the folder being built
// stopped; none when it is whole.
std::optional<QString> copyStopped(const StateFolder& from, const QString& building)
{
    if (!FileSystem::isFolder(from.slotFolder))
        return std::nullopt;
    const QString to = WinPath::join(building, from.name);
    const CopyAllFilesResult copied = from.withSubfolders
        ? CopyFolderTreeDurably(from.slotFolder, to)
        : CopyAllFilesDurably(from.slotFolder, to, AllFiles);
    return copied.failed > 0 ? std::optional(copied.firstFailed) : std::nullopt;
}

// Copies the slot's saved games and activity folders durably into a new
// folder in Library::unclaimedFolder(), named by the date and time; its
// path, or where it stopped when a copy failed (the slot is untouched then,
// and so is any folder kept before).
SetAside setAside(const QString& simulatorFolder)
{
    const QString folder = newUnclaimedFolder();
    // Built under another name and renamed when whole: a copy cut short
    // never looks like one that is complete.
    const QString building = folder + Partial;
    std::optional<QString> stopped = FileSystem::makePath(building) ? std::nullopt : std::optional(building);
    for (const StateFolder& from : stateFolders(simulatorFolder)) {
        if (!stopped)
            stopped = copyStopped(from, building);
    }
    if (!stopped && !FileSystem::syncFolder(building))
        stopped = building;
    if (stopped) {
        static_cast<void>(DelTree(building)); // the slot still holds what it copied
        return { std::nullopt, *stopped };
    }
    // The slot's files are deleted next: the folder is found under its name
    // after a crash, and so is the unclaimed folder, which may be new.
    if (!FileSystem::rename(building, folder))
        return { std::nullopt, building };
    for (const QString& parent : { Library::unclaimedFolder(), Library::folder() }) {
        if (!FileSystem::syncFolder(parent))
            return { std::nullopt, parent };
    }
    return { folder, QString() };
}

// What the index named, and how far the slot was shown to hold it.
struct Named {
    QString key;
    LoadedRouteProof::Proof proof = LoadedRouteProof::Proof::Unproven;
};

// The note's first words: what the index named, and what the program knows
// of the slot's load of it. A slot it was not shown to hold may hold its
// files all the same.
QString toldBy(const Named& named)
{
    if (named.key == LibraryIndex::NoData)
        return QStringLiteral("The library index named no loaded route");
    const QString index = QStringLiteral("The library index named %1 as the loaded route, but the load slot ")
                              .arg(routeName(named.key));
    return index
        + (named.proof == LoadedRouteProof::Proof::Unrecorded
                ? QStringLiteral("holds no record of that load by this version of Sorvane")
                : QStringLiteral("could not be shown to hold it"));
}

const QString StateInSlot = QStringLiteral(": the saved games and activities in the load slot ");

// The state goes back to the told route's library folders, added to its
// own, never put in their place: the slot may hold only part of what the
// library keeps of the route. With nothing the library lacks, the route's
// terrain still goes back and its games still leave the slot, as after any
// hand-back.
Kept mergedInto(const Named& named, const Found& found)
{
    Kept kept = handingBack(*found.key);
    kept.merge = true;
    if (found.holdsState) {
        kept.keptIn = *found.key;
        kept.note = toldBy(named) + StateInSlot
            + QStringLiteral("were added to %1's in the library.").arg(routeName(*found.key));
    } else if (named.key != LibraryIndex::NoData) {
        kept.note = toldBy(named) + u'.';
    }
    return kept;
}

// The load the index records is in the slot, but its record, which an
// earlier version wrote, holds no list of what it lent: nothing tells which
// of the library's files the slot no longer holding means the user deleted,
// so the state is added to the route's.
Kept addedUnlent(const QString& key)
{
    Kept kept = handingBack(key);
    kept.merge = true;
    kept.keptIn = key;
    kept.note
        = QStringLiteral("The load slot holds no record of what the load of %1 lent it from the library")
              .arg(routeName(key))
        + StateInSlot + QStringLiteral("were added to %1's in the library.").arg(routeName(key));
    return kept;
}

// No route to tell, and nothing the library lacks: the index must stop
// naming a route that is not there.
Kept nothingKept(const QString& simulatorFolder, const Named& named)
{
    Kept kept = handingBack(LibraryIndex::NoData);
    if (named.key != LibraryIndex::NoData) {
        kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
        kept.note = toldBy(named) + u'.';
    }
    return kept;
}

// No route to tell: the state goes into a folder of its own in the library,
// or is found there already.
Kept keptAside(const QString& simulatorFolder, const Named& named)
{
    Kept kept = handingBack(LibraryIndex::NoData);
    std::optional<QString> folder = keptBefore(slotState(simulatorFolder));
    if (!folder) {
        const SetAside setAsideNow = setAside(simulatorFolder);
        if (!setAsideNow.folder) {
            kept.step = StepResult::failed(QStringLiteral("The saved games and activities in the load slot "
                                                          "could not be kept in the library (stopped at %1).")
                                               .arg(WinPath::forDisplay(setAsideNow.stoppedAt)));
            return kept;
        }
        folder = setAsideNow.folder;
    }
    kept.keptIn = folder->mid(ProgramFolder::path().size() + 1);
    kept.note = toldBy(named) + StateInSlot + QStringLiteral("were moved to %1.").arg(kept.keptIn);
    kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
    return kept;
}

} // namespace

namespace UnrecordedRoute {

Kept keep(const QString& simulatorFolder, const QString& loadedKey)
{
    const Named named { loadedKey,
        loadedKey == LibraryIndex::NoData ? LoadedRouteProof::Proof::Unproven
                                          : LoadedRouteProof::proof(simulatorFolder, loadedKey) };
    if (named.proof == LoadedRouteProof::Proof::Proven)
        return LentState::read(simulatorFolder) ? handingBack(loadedKey) : addedUnlent(loadedKey);
    if (!settleUnfinished(simulatorFolder)) {
        return handingBack(LibraryIndex::NoData,
            StepResult::failed(
                QStringLiteral("A folder an interrupted pass left in %1 could not be removed or completed.")
                    .arg(WinPath::forDisplay(Library::unclaimedFolder()))));
    }
    const Found found = find(simulatorFolder, loadedKey);
    if (found.key)
        return mergedInto(named, found);
    if (!found.holdsState)
        return nothingKept(simulatorFolder, named);
    return keptAside(simulatorFolder, named);
}

} // namespace UnrecordedRoute
