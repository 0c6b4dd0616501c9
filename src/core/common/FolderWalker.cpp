#include "core/common/FolderWalker.h"

#include "core/common/WinPath.h"

#include <algorithm>
#include <map>
#include <vector>

// The folders on the path being walked, how often each folder was entered,
// and the linked folders still to walk, each with the path that led to it.
struct FolderWalker::LinkedFolders {
    using Path = std::vector<FileSystem::FolderIdentity>;
    struct Pending {
        QString link;
        Path path;
    };

    Path path;
    std::map<FileSystem::FolderIdentity, int> entered;
    QList<Pending> pending;

    // False for a folder that is its own ancestor (a loop), one walked under
    // as many names as a walk allows, or one that is no longer there.
    bool enter(const QString& folder)
    {
        const std::optional<FileSystem::FolderIdentity> identity = FileSystem::folderIdentity(folder);
        if (!identity || std::find(path.cbegin(), path.cend(), *identity) != path.cend())
            return false;
        if (++entered[*identity] > FolderWalker::MaxNamesPerFolder)
            return false;
        path.push_back(*identity);
        return true;
    }
    void leave() { path.pop_back(); }
};

// What one walk carries down the tree.
struct FolderWalker::Walk {
    LinkedFolders* linked = nullptr; // only while links to folders are followed
    bool whole = false;
    QString unreadable;
};

FolderWalker::FolderWalker(Action action, AfterEach afterEach, Links links)
    : FolderWalker(EntryAction([action = std::move(action)](
                                   const QString& path, const FileSystem::Entry&) { action(path); }),
        std::move(afterEach))
{
    m_links = links;
}

FolderWalker::FolderWalker(EntryAction action, AfterEach afterEach)
    : m_action(std::move(action))
    , m_afterEach(std::move(afterEach))
{
}

void FolderWalker::walk(const QString& mask) const
{
    Walk walk;
    static_cast<void>(walkFrom(mask, walk)); // a partial walk is what walk() promises
}

std::optional<QString> FolderWalker::walkWhole(const QString& mask) const
{
    Walk walk;
    walk.whole = true;
    if (walkFrom(mask, walk))
        return std::nullopt;
    return walk.unreadable;
}

bool FolderWalker::walkFrom(const QString& mask, Walk& walk) const
{
    if (mask.size() < 3)
        return true;
    const QString folder = mask.chopped(3);
    if (m_links == Links::NotFollowed)
        return walkFolder(folder, false, walk);
    LinkedFolders linked;
    walk.linked = &linked;
    if (!walkEntered(folder, false, walk))
        return false;
    while (!linked.pending.isEmpty()) {
        LinkedFolders::Pending next = linked.pending.takeFirst();
        linked.path = std::move(next.path);
        if (!walkEntered(next.link, false, walk))
            return false;
    }
    return true;
}

bool FolderWalker::walkEntered(const QString& folder, bool below, Walk& walk) const
{
    if (walk.linked && !walk.linked->enter(folder))
        return true;
    const bool walked = walkFolder(folder, below, walk);
    if (walk.linked)
        walk.linked->leave();
    return walked;
}

bool FolderWalker::walkFolder(const QString& folder, bool below, Walk& walk) const
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(folder, QStringLiteral("*.*")));
    // A folder below lists "." at least; nothing at all means it went, or its
    // name cannot be found again on the disk.
    if (walk.whole && (!entries || (below && entries->isEmpty()))) {
        walk.unreadable = folder;
        return false;
    }
    for (const FileSystem::Entry& entry : entries.value_or(QList<FileSystem::Entry>())) {
        if (entry.name != u"." && entry.name != u"..") {
            const QString path = WinPath::join(folder, entry.name);
            if (entry.isFolder) {
                if (!walkEntered(path, true, walk))
                    return false;
            } else if (walk.linked && entry.isSymLink && FileSystem::folderIdentity(path)) {
                walk.linked->pending.append({ path, walk.linked->path });
            } else if (!entry.name.isEmpty()) {
                m_action(path, entry);
            }
        }
        if (m_afterEach)
            m_afterEach();
    }
    return true;
}
