/*
 * Maps paths below the load slot to the file entries that its folder listings give. Each folder is
 * listed from disk once and cached under its case-folded path. file splits a path at its last
 * backslash and gets that folder through folderOf. It then looks the name up exactly, and only on
 * a miss in a case-folded index built on demand. folderOf also remembers the folder asked last, so
 * paths asked one after another in one folder skip the lookup.
 */
#include "core/loader/SlotFiles.h"

#include "core/common/WinPath.h"

SlotFiles::SlotFiles(const QString& slotFolder)
    : m_slot(slotFolder)
{
}

std::optional<FileSystem::Entry> SlotFiles::file(const QString& relativePath)
{
    // With no backslash, cut is -1: the folder part is empty (the slot itself) and mid(0) keeps
    // the whole name; for "TEXTURES\a.ace", cut is 8, giving "TEXTURES" and "a.ace".
    const qsizetype cut = relativePath.lastIndexOf(QLatin1Char('\\'));
    Folder& folder = folderOf(QStringView(relativePath).first(qMax<qsizetype>(cut, 0)));
    const QString name = relativePath.mid(cut + 1);
    if (const auto exact = folder.exact.constFind(name); exact != folder.exact.cend())
        return folder.files.at(*exact);
    if (!folder.folded) {
        folder.folded.emplace();
        for (qsizetype i = 0; i < folder.files.size(); ++i) {
            const QString fold = WinPath::foldCase(folder.files.at(i).name);
            // Only the first file of each folded name is indexed, so a case-blind match gives the
            // earliest in listing order.
            if (!folder.folded->contains(fold))
                folder.folded->insert(fold, i);
        }
    }
    if (const auto folded = folder.folded->constFind(WinPath::foldCase(name));
        folded != folder.folded->cend())
        return folder.files.at(*folded);
    return std::nullopt;
}

SlotFiles::Folder& SlotFiles::folderOf(QStringView relativeFolder)
{
    // The asked text is compared as given, not folded, so "Textures" after "TEXTURES" still goes
    // through the hash lookup, which finds the same Folder.
    if (m_last && relativeFolder == m_lastAsked)
        return *m_last;
    m_lastAsked = relativeFolder.toString();
    const QString key = WinPath::foldCase(m_lastAsked);
    if (const auto found = m_folders.find(key); found != m_folders.end()) {
        m_last = &*found;
        return *m_last;
    }
    Folder folder;
    const std::optional<QString> path
        = m_lastAsked.isEmpty() ? std::optional(m_slot) : WinPath::safeJoin(m_slot, m_lastAsked);
    for (const FileSystem::Entry& entry :
        path ? FileSystem::search(WinPath::join(*path, QStringLiteral("*"))) : QList<FileSystem::Entry>()) {
        if (entry.isFolder)
            continue;
        folder.exact.insert(entry.name, folder.files.size());
        folder.files.append(entry);
    }
    m_last = &*m_folders.insert(key, std::move(folder));
    return *m_last;
}
