/*
 * Lists files through FileSystem::trySearch with one of two filters. The plain filter skips
 * folders, links and hidden entries. The copy filter keeps regular files that entryPath can
 * address. The tree walk recurses into real folders and builds relative paths joined by
 * backslashes. It fails as a whole when any listing fails.
 */
#include "core/common/OrdinaryFiles.h"

#include "core/common/CopyAllFiles.h"
#include "core/common/EntryPath.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace OrdinaryFiles {

namespace {

// A failed search gives nothing. The pattern's parent folder is needed only for entryPath under
// the copy filter.
std::optional<QStringList> tryFindFiles(const QString& pattern, bool copied)
{
    const std::optional<QList<FileSystem::Entry>> entries = FileSystem::trySearch(pattern);
    if (!entries)
        return std::nullopt;
    const QString folder = WinPath::parentOf(pattern);
    QStringList names;
    for (const FileSystem::Entry& entry : *entries) {
        if (copied ? entry.isRegular && entryPath(folder, entry)
                   : !entry.isFolder && !entry.isSymLink && !entry.hidden)
            names.append(entry.name);
    }
    return names;
}

bool addCopiedBelow(const QString& folder, const QString& below, QStringList& paths)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(folder, AllFiles));
    if (!entries)
        return false;
    for (const FileSystem::Entry& entry : *entries) {
        const std::optional<QString> path = entryPath(folder, entry);
        // The top level passes an empty below, so its files come out as bare names and deeper ones
        // as "sub\name".
        const QString relative = below.isEmpty() ? entry.name : WinPath::join(below, entry.name);
        if (path && entry.isRegular)
            paths.append(relative);
        else if (path && entry.isFolder && !entry.isSymLink && !addCopiedBelow(*path, relative, paths))
            return false;
    }
    return true;
}

} // namespace

QStringList find(const QString& pattern)
{
    // Here a failed search gives the same empty list as no matches.
    return tryFindFiles(pattern, false).value_or(QStringList());
}

std::optional<QStringList> tryFindCopied(const QString& pattern)
{
    return tryFindFiles(pattern, true);
}

std::optional<QStringList> tryFindCopiedBelow(const QString& folder)
{
    QStringList paths;
    return addCopiedBelow(folder, QString(), paths) ? std::optional(paths) : std::nullopt;
}

} // namespace OrdinaryFiles
