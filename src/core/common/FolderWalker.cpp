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
    if (mask.size() < 3)
        return;
    const QString folder = mask.chopped(3);
    for (const FileSystem::Entry& entry : FileSystem::search(mask)) {
        if (entry.name != u"." && entry.name != u"..") {
            if (entry.isFolder)
                walk(WinPath::join(WinPath::join(folder, entry.name), QStringLiteral("*.*")));
            else if (!entry.name.isEmpty())
                m_action(WinPath::join(folder, entry.name), entry);
        }
        if (m_afterEach)
            m_afterEach();
    }
}
