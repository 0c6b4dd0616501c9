#include "core/common/FolderWalker.h"

#include "core/common/WinPath.h"

#include <QStringList>

#include <set>

// The folders walked so far and the linked folders still to walk.
struct FolderWalker::LinkedFolders {
    std::set<FileSystem::FolderIdentity> walked;
    QStringList pending;

    // False for a folder walked before, or one that is no longer there.
    bool enter(const QString& folder)
    {
        const std::optional<FileSystem::FolderIdentity> identity = FileSystem::folderIdentity(folder);
        return identity && walked.insert(*identity).second;
    }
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
    if (mask.size() < 3)
        return;
    const QString folder = mask.chopped(3);
    if (m_links == Links::NotFollowed) {
        walkFolder(folder, nullptr);
        return;
    }
    LinkedFolders linked;
    if (!linked.enter(folder))
        return;
    walkFolder(folder, &linked);
    while (!linked.pending.isEmpty()) {
        const QString link = linked.pending.takeFirst();
        if (linked.enter(link))
            walkFolder(link, &linked);
    }
}

void FolderWalker::walkFolder(const QString& folder, LinkedFolders* linked) const
{
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, QStringLiteral("*.*")))) {
        if (entry.name != u"." && entry.name != u"..") {
            const QString path = WinPath::join(folder, entry.name);
            if (entry.isFolder) {
                if (!linked || linked->enter(path))
                    walkFolder(path, linked);
            } else if (linked && entry.isSymLink && FileSystem::folderIdentity(path)) {
                linked->pending.append(path);
            } else if (!entry.name.isEmpty()) {
                m_action(path, entry);
            }
        }
        if (m_afterEach)
            m_afterEach();
    }
}
