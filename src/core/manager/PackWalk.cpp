#include "core/manager/PackWalk.h"

#include "core/common/FolderWalker.h"
#include "core/common/WinPath.h"

#include <cerrno>
#include <cstring>
#include <utility>

// What one walk carries into the folders its links lead to.
struct PackWalk::Walk {
    QString root; // the folder the walk started from
    struct Linked {
        QString path;
        FileSystem::FolderIdentity identity;
    };
    QList<Linked> linked; // the linked folders being walked, outermost first
    std::optional<QString> stopped;
    int linkedFolders = 0;

    // True when the folder a link leads to holds the link: a folder on the
    // path the walk took to it.
    bool leadsAbove(const QString& link, const FileSystem::FolderIdentity& target) const
    {
        for (const Linked& folder : linked) {
            if (folder.identity == target)
                return true;
        }
        // The real folders between the last linked folder, or the root
        // itself, and the link.
        const qsizetype above = linked.isEmpty() ? root.size() - 1 : linked.last().path.size();
        for (QString folder = WinPath::parentOf(link); folder.size() > above;
             folder = WinPath::parentOf(folder)) {
            if (FileSystem::folderIdentity(folder) == target)
                return true;
        }
        return false;
    }
};

PackWalk::PackWalk(Action action)
    : m_action(std::move(action))
{
}

std::optional<QString> PackWalk::walk(const QString& mask) const
{
    Walk walk;
    walk.root = WinPath::parentOf(mask);
    walkFolder(mask, walk);
    return walk.stopped;
}

void PackWalk::walkFolder(const QString& mask, Walk& walk) const
{
    const FolderWalker walker([&](const QString& path, const FileSystem::Entry& entry) {
        if (walk.stopped)
            return;
        if (entry.isSymLink)
            followLink(path, entry, walk);
        else
            m_action(path, entry, {});
    });
    std::optional<QString> unreadable = walker.walkWhole(mask);
    if (!unreadable || walk.stopped)
        return;
    // The walk's own folder comes back with the separator of its mask.
    if (*unreadable == mask.chopped(3))
        unreadable = WinPath::parentOf(mask);
    walk.stopped = QStringLiteral("Cannot read the folder ") + WinPath::forDisplay(*unreadable);
}

void PackWalk::followLink(const QString& path, const FileSystem::Entry& entry, Walk& walk) const
{
    const std::optional<FileSystem::Target> target = FileSystem::follow(WinPath::parentOf(path), entry);
    if (!target) {
        walk.stopped = QStringLiteral("Cannot follow the link (")
            + QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("): ")
            + WinPath::forDisplay(path);
        return;
    }
    if (!target->entry.isFolder) {
        m_action(path, target->entry, target->native);
        return;
    }
    const std::optional<FileSystem::FolderIdentity> folder = FileSystem::folderIdentity(path);
    if (!folder) {
        walk.stopped = QStringLiteral("Cannot read the folder ") + WinPath::forDisplay(path);
        return;
    }
    if (walk.leadsAbove(path, *folder)) {
        walk.stopped = QStringLiteral("A link leads to a folder that holds it: ") + WinPath::forDisplay(path);
        return;
    }
    if (++walk.linkedFolders > MostLinkedFolders) {
        walk.stopped
            = QStringLiteral("The route links to folders more than %1 times: ").arg(MostLinkedFolders)
            + WinPath::forDisplay(path);
        return;
    }
    walk.linked.append({ path, *folder });
    walkFolder(WinPath::join(path, QStringLiteral("*.*")), walk);
    walk.linked.removeLast();
}
