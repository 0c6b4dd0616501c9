#include "core/loader/SlotFiles.h"

#include "core/common/WinPath.h"

SlotFiles::SlotFiles(const QString& slotFolder)
    : m_slot(slotFolder)
{
}

std::optional<FileSystem::Entry> SlotFiles::file(const QString& relativePath)
{
    const qsizetype cut = relativePath.lastIndexOf(QLatin1Char('\\'));
    const Folder& folder = folderOf(cut < 0 ? QString() : relativePath.left(cut));
    const QString name = relativePath.mid(cut + 1);
    if (const auto exact = folder.exact.constFind(name); exact != folder.exact.cend())
        return *exact;
    if (const auto folded = folder.folded.constFind(WinPath::foldCase(name)); folded != folder.folded.cend())
        return *folded;
    return std::nullopt;
}

const SlotFiles::Folder& SlotFiles::folderOf(const QString& relativeFolder)
{
    const QString key = WinPath::foldCase(relativeFolder);
    if (const auto found = m_folders.constFind(key); found != m_folders.cend())
        return *found;
    Folder folder;
    const std::optional<QString> path
        = relativeFolder.isEmpty() ? std::optional(m_slot) : WinPath::safeJoin(m_slot, relativeFolder);
    for (const FileSystem::Entry& entry :
        path ? FileSystem::search(WinPath::join(*path, QStringLiteral("*"))) : QList<FileSystem::Entry>()) {
        if (entry.isFolder)
            continue;
        folder.exact.insert(entry.name, entry);
        const QString folded = WinPath::foldCase(entry.name);
        if (!folder.folded.contains(folded))
            folder.folded.insert(folded, entry);
    }
    return *m_folders.insert(key, folder);
}
