#include "core/loader/StateReconcile.h"

#include "core/common/DelTree.h"
#include "core/common/EntryPath.h"
#include "core/common/FileCrc.h"
#include "core/common/FileSystem.h"
#include "core/common/NumberedName.h"
#include "core/common/SameBytes.h"
#include "core/common/WinPath.h"
#include "core/loader/NamedFiles.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Where a hand-back stopped, for the message that names it; none when it
// did its work.
using StoppedAt = std::optional<QString>;
const StoppedAt Done = std::nullopt;

struct Lent {
    qint64 size = 0;
    quint32 crc = 0;
};

// One state folder's base, by the paths below it.
using Base = QHash<QString, Lent>;

// What the finish names.
struct Kept {
    QList<NamedFiles::File> kept;
    QList<NamedFiles::File> numbered;
};

// An entry of the slot, with the folder it is in: the files of folders whose
// names differ only in letter case are handed back as one folder's.
struct SlotEntry {
    QString folder;
    FileSystem::Entry entry;

    QString path() const { return WinPath::join(folder, entry.name); }
};

// Entries of one name but for letter case, in the order listed.
using Twins = QList<SlotEntry>;

struct SlotSide {
    QList<Twins> files;
    QList<Twins> folders;
    // The folded names of what the slot holds and does not hand back
    // (links, pipes, sockets and devices; and folders where only the top
    // level goes): the library's entries of those names stay as they are.
    QSet<QString> held;
};

void addTwin(QList<Twins>& groups, QHash<QString, qsizetype>& groupOf, const SlotEntry& entry)
{
    const QString folded = WinPath::foldCase(entry.entry.name);
    const auto found = groupOf.constFind(folded);
    if (found != groupOf.cend()) {
        groups[*found].append(entry);
        return;
    }
    groupOf.insert(folded, groups.size());
    groups.append({ entry });
}

struct LibrarySide {
    QList<FileSystem::Entry> entries; // but for "." and "..", and names no path can carry
    QHash<QString, QList<qsizetype>> byFold; // in the listing's (sorted) order
    QSet<qsizetype> claimed; // taken by a slot entry
};

// File by file, one library folder and the slot folders it takes back.
class Reconcile {
public:
    Reconcile(const Base* base, bool withSubfolders, Kept& kept)
        : m_base(base)
        , m_withSubfolders(withSubfolders)
        , m_kept(kept)
    {
    }

    // The library folder takes back the slot folders (none for a library
    // folder the slot no longer holds); below is its path below the state
    // folder, and shown names it as the finish does (a folder being built
    // lies under a temporary name).
    StoppedAt folder(
        const QStringList& slotFolders, const QString& library, const QString& below, const QString& shown);

private:
    // The library folder's own work, flushed before its deletions.
    struct Work {
        QString library;
        QString below;
        QString shown;
        LibrarySide side;
        bool changed = false;
        QStringList deletions;

        QString path(const QString& name) const { return WinPath::join(library, name); }
        QString key(const QString& name) const { return below.isEmpty() ? name : WinPath::join(below, name); }
        NamedFiles::File named(const QString& name) const
        {
            return { shown, WinPath::forDisplay(WinPath::join(shown, name)) };
        }
    };

    StoppedAt listSlot(const QStringList& slotFolders, SlotSide& slot) const;
    static StoppedAt listLibrary(Work& work);
    static std::optional<qsizetype> counterpart(
        const Work& work, const SlotSide& slot, const QString& name, bool exactOnly);
    StoppedAt handFiles(Work& work, const SlotSide& slot);
    StoppedAt handFile(Work& work, const SlotEntry& from, std::optional<qsizetype> to);
    StoppedAt addUnderNumberedName(Work& work, const SlotEntry& from);
    StoppedAt handFolders(Work& work, const SlotSide& slot);
    StoppedAt settleUnclaimed(Work& work, const SlotSide& slot);
    StoppedAt buildNew(
        const QStringList& slotFolders, const QString& library, const QString& below, const QString& shown);
    StoppedAt setAside(Work& work, qsizetype index);
    StoppedAt copy(Work& work, const QString& from, const QString& name, bool overwrite);

    std::optional<Lent> lent(const QString& key) const
    {
        if (!m_base)
            return std::nullopt;
        const auto found = m_base->constFind(key);
        return found == m_base->cend() ? std::nullopt : std::optional(*found);
    }
    bool lentBelow(const QString& key) const
    {
        const QString prefix = key + u'\\';
        return m_base && std::any_of(m_base->keyBegin(), m_base->keyEnd(), [&](const QString& path) {
            return path.startsWith(prefix);
        });
    }

    const Base* m_base;
    bool m_withSubfolders;
    Kept& m_kept;
};

// A file holds what a lent file held: its size, and then its CRC-32.
bool holdsLent(const QString& path, qint64 size, const Lent& lent)
{
    return size == lent.size && fileCrc32(path) == lent.crc;
}

StoppedAt Reconcile::listSlot(const QStringList& slotFolders, SlotSide& slot) const
{
    QHash<QString, qsizetype> fileGroups;
    QHash<QString, qsizetype> folderGroups;
    for (const QString& folder : slotFolders) {
        const std::optional<QList<FileSystem::Entry>> entries
            = FileSystem::trySearch(WinPath::join(folder, QStringLiteral("*")));
        if (!entries)
            return folder;
        for (const FileSystem::Entry& entry : *entries) {
            // "." and "..", and what no path can carry, which the finish
            // names (PreviousRoute::filesNotHandedBack) and the slot keeps.
            if (!entryPath(folder, entry))
                continue;
            if (entry.isRegular)
                addTwin(slot.files, fileGroups, { folder, entry });
            else if (entry.isFolder && !entry.isSymLink && m_withSubfolders)
                addTwin(slot.folders, folderGroups, { folder, entry });
            else
                slot.held.insert(WinPath::foldCase(entry.name));
        }
    }
    return Done;
}

StoppedAt Reconcile::listLibrary(Work& work)
{
    // What a hand-back cut short left of its copies goes first, or a later
    // load would copy it into the slot; one that stays harms nothing here
    // and goes with the next start.
    static_cast<void>(FileSystem::removeTemporaryFiles(work.library, false));
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(work.library, QStringLiteral("*")));
    if (!entries)
        return work.library;
    for (const FileSystem::Entry& entry : *entries) {
        if (!entryPath(work.library, entry))
            continue;
        work.side.byFold[WinPath::foldCase(entry.name)].append(work.side.entries.size());
        work.side.entries.append(entry);
    }
    return Done;
}

// The library entry a slot entry of the name takes back into: the one of
// its exact name, else the first of its name but for letter case; none when
// each is taken by another slot entry, or the slot holds the name as
// something it does not hand back.
std::optional<qsizetype> Reconcile::counterpart(
    const Work& work, const SlotSide& slot, const QString& name, bool exactOnly)
{
    const QString folded = WinPath::foldCase(name);
    if (slot.held.contains(folded))
        return std::nullopt;
    std::optional<qsizetype> first;
    for (const qsizetype index : work.side.byFold.value(folded)) {
        if (work.side.claimed.contains(index))
            continue;
        if (work.side.entries.at(index).name == name)
            return index;
        if (!first)
            first = index;
    }
    return exactOnly ? std::nullopt : first;
}

StoppedAt Reconcile::copy(Work& work, const QString& from, const QString& name, bool overwrite)
{
    if (!FileSystem::copyFileFlushed(from, work.path(name), overwrite))
        return from;
    work.changed = true;
    return Done;
}

// The library's entry goes to a numbered name, beside the slot's file that
// takes its name.
StoppedAt Reconcile::setAside(Work& work, qsizetype index)
{
    const QString name = work.side.entries.at(index).name;
    const QString numbered = numberedName(work.library, name);
    if (!FileSystem::rename(work.path(name), work.path(numbered)))
        return work.path(name);
    work.changed = true;
    m_kept.numbered.append(work.named(numbered));
    return Done;
}

StoppedAt Reconcile::handFile(Work& work, const SlotEntry& from, std::optional<qsizetype> to)
{
    const QString slotFile = from.path();
    if (!to)
        return copy(work, slotFile, from.entry.name, false);
    work.side.claimed.insert(*to);
    const FileSystem::Entry& own = work.side.entries.at(*to);
    const QString libraryFile = work.path(own.name);
    if (own.isRegular) {
        if (own.size == from.entry.size && sameBytes(slotFile, libraryFile))
            return Done;
        if (const std::optional<Lent> lent = this->lent(work.key(own.name))) {
            // Changed in the slot only: the user's change stands.
            if (holdsLent(libraryFile, own.size, *lent))
                return copy(work, slotFile, own.name, true);
            // Changed in the library only: the slot's is what the library
            // held before.
            if (holdsLent(slotFile, from.entry.size, *lent)) {
                m_kept.kept.append(work.named(own.name));
                return Done;
            }
        }
    }
    // Where the library holds the name but for letter case more than once,
    // the slot's takes none of them.
    if (work.side.byFold.value(WinPath::foldCase(own.name)).size() > 1)
        return addUnderNumberedName(work, from);
    if (const StoppedAt stopped = setAside(work, *to))
        return stopped;
    return copy(work, slotFile, from.entry.name, false);
}

// A slot file whose name the library holds already for another slot entry
// goes in under a numbered name, unless the library holds its bytes under
// its name or a numbered name of it (a hand-back cut short added it).
StoppedAt Reconcile::addUnderNumberedName(Work& work, const SlotEntry& from)
{
    for (const FileSystem::Entry& own : std::as_const(work.side.entries)) {
        const bool itsName = WinPath::foldCase(own.name) == WinPath::foldCase(from.entry.name)
            || isNumberedNameOf(own.name, from.entry.name);
        if (itsName && own.isRegular && own.size == from.entry.size
            && sameBytes(from.path(), work.path(own.name)))
            return Done;
    }
    const QString numbered = numberedName(work.library, from.entry.name);
    if (const StoppedAt stopped = copy(work, from.path(), numbered, false))
        return stopped;
    m_kept.numbered.append(work.named(numbered));
    return Done;
}

StoppedAt Reconcile::handFiles(Work& work, const SlotSide& slot)
{
    for (const Twins& twins : slot.files) {
        // The one whose name the library holds exactly takes its place,
        // else the first; no two land on one library file.
        qsizetype first = 0;
        for (qsizetype i = 0; i < twins.size(); ++i) {
            if (counterpart(work, slot, twins.at(i).entry.name, true)) {
                first = i;
                break;
            }
        }
        const QString name = twins.at(first).entry.name;
        const bool nameTaken = !work.side.byFold.value(WinPath::foldCase(name)).isEmpty();
        const std::optional<qsizetype> to = counterpart(work, slot, name, false);
        StoppedAt stopped = !to && nameTaken ? addUnderNumberedName(work, twins.at(first))
                                             : handFile(work, twins.at(first), to);
        for (qsizetype i = 0; i < twins.size() && !stopped; ++i) {
            if (i != first)
                stopped = addUnderNumberedName(work, twins.at(i));
        }
        if (stopped)
            return stopped;
    }
    return Done;
}

StoppedAt Reconcile::buildNew(
    const QStringList& slotFolders, const QString& library, const QString& below, const QString& shown)
{
    const QString parent = WinPath::parentOf(library);
    const std::optional<QString> building
        = FileSystem::makePath(parent) ? FileSystem::makeTemporaryFolder(parent) : std::nullopt;
    if (!building)
        return library;
    const StoppedAt stopped = folder(slotFolders, *building, below, shown);
    const std::optional<QList<FileSystem::Entry>> built
        = stopped ? std::nullopt : FileSystem::trySearch(WinPath::join(*building, QStringLiteral("*")));
    // A folder is made only for a file it gains: a merge with nothing to add
    // makes none, and a kill never leaves an empty folder that a later pass
    // would take for the route's (what it leaves goes with the next start).
    const bool gained = built && built->size() > 2;
    if (!stopped && gained && FileSystem::rename(*building, library))
        return FileSystem::syncFolder(parent) ? Done : StoppedAt(parent);
    static_cast<void>(DelTree(*building)); // else the next start removes it
    if (stopped)
        return stopped;
    return built && !gained ? Done : StoppedAt(library);
}

StoppedAt Reconcile::handFolders(Work& work, const SlotSide& slot)
{
    for (const Twins& twins : slot.folders) {
        QStringList slotFolders;
        for (const SlotEntry& twin : twins)
            slotFolders.append(twin.path());
        std::optional<qsizetype> to;
        for (const SlotEntry& twin : twins) {
            if (!to)
                to = counterpart(work, slot, twin.entry.name, true);
        }
        const QString name = twins.first().entry.name;
        if (!to)
            to = counterpart(work, slot, name, false);
        if (to) {
            work.side.claimed.insert(*to);
            const FileSystem::Entry& own = work.side.entries.at(*to);
            if (own.isFolder && !own.isSymLink) {
                if (const StoppedAt stopped = folder(slotFolders, work.path(own.name), work.key(own.name),
                        WinPath::join(work.shown, own.name)))
                    return stopped;
                continue;
            }
            if (const StoppedAt stopped = setAside(work, *to))
                return stopped;
        }
        const bool nameTaken = work.side.byFold.value(WinPath::foldCase(name)).size() > (to ? 1 : 0);
        const QString into = nameTaken ? numberedName(work.library, name) : name;
        if (const StoppedAt stopped
            = buildNew(slotFolders, work.path(into), work.key(into), WinPath::join(work.shown, into)))
            return stopped;
    }
    return Done;
}

// The library's entries no slot entry took: a lent file the library holds
// as lent is one the user deleted in the simulator, and goes once the
// folder's copies are on the disk; what else the library holds, it keeps.
// Without a base it keeps all.
StoppedAt Reconcile::settleUnclaimed(Work& work, const SlotSide& slot)
{
    if (!m_base)
        return Done;
    for (qsizetype i = 0; i < work.side.entries.size(); ++i) {
        const FileSystem::Entry& own = work.side.entries.at(i);
        if (work.side.claimed.contains(i) || slot.held.contains(WinPath::foldCase(own.name)))
            continue;
        const QString key = work.key(own.name);
        if (own.isRegular) {
            const std::optional<Lent> lent = this->lent(key);
            if (lent && holdsLent(work.path(own.name), own.size, *lent))
                work.deletions.append(work.path(own.name));
            else
                m_kept.kept.append(work.named(own.name));
        } else if (own.isFolder && !own.isSymLink && m_withSubfolders) {
            const QString below = work.path(own.name);
            if (const StoppedAt stopped = folder({}, below, key, WinPath::join(work.shown, own.name)))
                return stopped;
            const std::optional<QList<FileSystem::Entry>> left
                = FileSystem::trySearch(WinPath::join(below, QStringLiteral("*")));
            if (lentBelow(key) && left && left->size() <= 2 && !FileSystem::removeEmptyFolder(below))
                return below;
        }
    }
    return Done;
}

StoppedAt Reconcile::folder(
    const QStringList& slotFolders, const QString& library, const QString& below, const QString& shown)
{
    SlotSide slot;
    if (const StoppedAt stopped = listSlot(slotFolders, slot))
        return stopped;
    if (!FileSystem::exists(library))
        return slot.files.isEmpty() && slot.folders.isEmpty() ? Done
                                                              : buildNew(slotFolders, library, below, shown);
    Work work { library, below, shown, {}, false, {} };
    if (const StoppedAt stopped = listLibrary(work))
        return stopped;
    if (const StoppedAt stopped = handFiles(work, slot))
        return stopped;
    // The slot's originals are deleted once the hand-back is done: every
    // copy is on the disk first, and before any of the library's files goes.
    if (work.changed && !FileSystem::syncFolder(library))
        return library;
    if (const StoppedAt stopped = handFolders(work, slot))
        return stopped;
    if (const StoppedAt stopped = settleUnclaimed(work, slot))
        return stopped;
    for (const QString& deleted : std::as_const(work.deletions)) {
        if (!FileSystem::forceRemove(deleted))
            return deleted;
    }
    return Done;
}

QString noteOn(const Kept& kept)
{
    QStringList parts;
    if (!kept.kept.isEmpty()) {
        parts.append(
            QStringLiteral("The library kept %1, which the load slot did not hold as the library does.")
                .arg(NamedFiles::list(kept.kept)));
    }
    if (!kept.numbered.isEmpty()) {
        parts.append(kept.numbered.size() == 1
                ? QStringLiteral("The library kept %1 under a numbered name, as the load slot held another "
                                 "version or a name differing only in letter case.")
                      .arg(NamedFiles::list(kept.numbered))
                : QStringLiteral(
                    "The library kept %1 under numbered names, as the load slot held other versions "
                    "or names differing only in letter case.")
                      .arg(NamedFiles::list(kept.numbered)));
    }
    return parts.join(u' ');
}

} // namespace

namespace StateReconcile {

Handed handBack(const QString& simulatorFolder, const QString& routeKey,
    const std::optional<QList<LentState::File>>& base)
{
    Kept kept;
    for (const LentState::Folder& folder : LentState::folders(simulatorFolder, routeKey)) {
        if (!folder.library || !FileSystem::isFolder(folder.slot))
            continue;
        Base lent;
        for (const LentState::File& file : base.value_or(QList<LentState::File>())) {
            if (file.folder == folder.name)
                lent.insert(file.path, { file.size, file.crc });
        }
        // What a hand-back cut short left of a folder it was building.
        static_cast<void>(FileSystem::removeTemporaryFiles(WinPath::parentOf(*folder.library), false));
        Reconcile reconcile(base ? &lent : nullptr, folder.withSubfolders, kept);
        if (const StoppedAt stopped
            = reconcile.folder({ folder.slot }, *folder.library, {}, *folder.library)) {
            return { StepResult::failed(QStringLiteral(
                         "The %1 of %2 could not be handed back to the library (stopped at %3).")
                                            .arg(folder.what, routeKey, WinPath::forDisplay(*stopped))),
                {} };
        }
    }
    return { StepResult::done(), base ? noteOn(kept) : QString() };
}

} // namespace StateReconcile
