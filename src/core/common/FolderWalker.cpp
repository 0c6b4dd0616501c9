#include "core/common/FolderWalker.h"

#include "core/common/WinPath.h"

FolderWalker::FolderWalker(Action action, AfterEach afterEach)
    : FolderWalker(EntryAction([action = std::move(action)](
                                   const QString& path, const FileSystem::Entry&) { action(path); }),
        std::move(afterEach))
{
}

FolderWalker::FolderWalker(EntryAction action, AfterEach afterEach)
    : m_action(std::move(action))
    , m_afterEach(std::move(afterEach))
{
}

void FolderWalker::walk(const QString& mask) const
{
    QString unreadable;
    walkFolder(mask, false, false, unreadable);
}

std::optional<QString> FolderWalker::walkWhole(const QString& mask) const
{
    QString unreadable;
    if (walkFolder(mask, true, false, unreadable))
        return std::nullopt;
    return unreadable;
}

bool FolderWalker::walkFolder(const QString& mask, bool whole, bool below, QString& unreadable) const
{
    if (mask.size() < 3)
        return true;
    const QString folder = mask.chopped(3);
    const std::optional<QList<FileSystem::Entry>> entries = FileSystem::trySearch(mask);
    // A folder below lists "." at least; nothing at all means it went, or its
    // name cannot be found again on the disk.
    if (whole && (!entries || (below && entries->isEmpty()))) {
        unreadable = WinPath::parentOf(mask);
        return false;
    }
    for (const FileSystem::Entry& entry : entries.value_or(QList<FileSystem::Entry>())) {
        if (entry.name != u"." && entry.name != u"..") {
            if (entry.isFolder) {
                if (!walkFolder(WinPath::join(WinPath::join(folder, entry.name), QStringLiteral("*.*")),
                        whole, true, unreadable))
                    return false;
            } else if (!entry.name.isEmpty()) {
                m_action(WinPath::join(folder, entry.name), entry);
            }
        }
        if (m_afterEach)
            m_afterEach();
    }
    return true;
}
