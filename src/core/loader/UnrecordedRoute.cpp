#include "core/loader/UnrecordedRoute.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/WinPath.h"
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
// stay out, as CopyAllFiles leaves them.
QStringList filesIn(const StateFolder& folder)
{
    QStringList names;
    for (const FileSystem::Entry& entry :
        FileSystem::search(WinPath::join(folder.slotFolder, folder.pattern))) {
        if (!entry.isFolder && !entry.isSymLink)
            names.append(entry.name);
    }
    return names;
}

// A library folder of the key holds the slot file's bytes under its name.
bool keptUnder(const StateFolder& folder, const QString& name, const QString& key)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(WinPath::join(folder.slotFolder, name));
    if (!bytes)
        return false;
    const QList<std::optional<QString>> kept = folder.keptIn(key);
    return std::any_of(kept.cbegin(), kept.cend(), [&](const std::optional<QString>& libraryFolder) {
        const std::optional<QString> copy
            = libraryFolder ? WinPath::safeJoin(*libraryFolder, name) : std::nullopt;
        return copy && FileSystem::readFile(*copy) == bytes;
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

// The route whose archive places nothing the list does not name. Of two
// that fit, the one placing more files is the one the list came from (a
// route and a smaller route it contains); two that place as many leave the
// question open.
std::optional<QString> identify(const QString& slot)
{
    const QSet<QString> listed = listedPlacedFiles(slot);
    const std::optional<QList<FileSystem::Entry>> archives = LibraryArchives::search();
    if (listed.isEmpty() || !archives)
        return std::nullopt;
    std::optional<QString> best;
    qsizetype bestCount = 0;
    bool tied = false;
    for (const QString& name : LibraryArchives::names(*archives)) {
        const RouteArchiveCheck check
            = ExtractRouteArchive::checkArchive(WinPath::join(Library::folder(), name));
        const QStringList placed = ExtractRouteArchive::listEntries(check.entries, slot).relativePaths;
        if (placed.size() < bestCount || placed.isEmpty())
            continue;
        const bool fits = std::all_of(placed.cbegin(), placed.cend(), [&](const QString& relative) {
            return listed.contains(WinPath::foldCase(*WinPath::safeJoin(slot, relative)));
        });
        if (!fits)
            continue;
        tied = placed.size() == bestCount;
        bestCount = placed.size();
        best = name.chopped(4);
    }
    return tied ? std::nullopt : best;
}

// A folder of its own for one pass: its date and time, numbered when a pass
// in the same second made one.
QString newUnclaimedFolder()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString folder = WinPath::join(Library::unclaimedFolder(), stamp);
    for (int n = 2; FileSystem::exists(folder) || FileSystem::exists(folder + QStringLiteral(".partial"));
         ++n)
        folder = WinPath::join(Library::unclaimedFolder(), QStringLiteral("%1 (%2)").arg(stamp).arg(n));
    return folder;
}

} // namespace

namespace UnrecordedRoute {

Found find(const QString& simulatorFolder)
{
    QList<std::pair<StateFolder, QStringList>> state;
    for (const StateFolder& folder : stateFolders(simulatorFolder)) {
        if (const QStringList names = filesIn(folder); !names.isEmpty())
            state.append({ folder, names });
    }
    Found found;
    if (state.isEmpty())
        return found;
    found.key = identify(LoadSlot::folder(simulatorFolder));
    for (const auto& [folder, names] : std::as_const(state)) {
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
    const QString building = folder + QStringLiteral(".partial");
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

Kept keep(const QString& simulatorFolder)
{
    const QString lost = QStringLiteral("The library index named no loaded route: the saved games and "
                                        "activities in the load slot ");
    Kept kept;
    const Found found = find(simulatorFolder);
    if (found.key && found.holdsState) {
        // Recorded again first, so that a pass cut short from here on is
        // taken up by the next one as one of a recorded route is.
        if (!WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, *found.key, ProgramFolder::indexFile())) {
            kept.step = StepResult::failed(QStringLiteral("The library index could not be written."));
            return kept;
        }
        kept.key = kept.keptIn = *found.key;
        kept.note = lost + QStringLiteral("went back to the library as %1's.").arg(kept.keptIn);
        return kept;
    }
    if (found.key) {
        // The library holds all of it already, but the games must still
        // leave the slot, as after a hand-back.
        kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
        return kept;
    }
    if (!found.holdsState)
        return kept;
    const std::optional<QString> folder = setAside(simulatorFolder);
    if (!folder) {
        kept.step = StepResult::failed(QStringLiteral(
            "The saved games and activities in the load slot could not be kept in the library."));
        return kept;
    }
    kept.keptIn = folder->mid(ProgramFolder::path().size() + 1);
    kept.note = lost + QStringLiteral("were moved to %1.").arg(kept.keptIn);
    kept.step = PreviousRoute::recordHandedBack(simulatorFolder);
    return kept;
}

} // namespace UnrecordedRoute
