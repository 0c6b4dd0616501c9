#include "core/common/OrdinaryFiles.h"

#include "core/common/FileSystem.h"

namespace OrdinaryFiles {

namespace {

std::optional<QStringList> tryFindFiles(const QString& pattern, bool copied)
{
    const std::optional<QList<FileSystem::Entry>> entries = FileSystem::trySearch(pattern);
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const FileSystem::Entry& entry : *entries) {
        if (copied ? entry.isRegular : !entry.isFolder && !entry.isSymLink && !entry.hidden)
            names.append(entry.name);
    }
    return names;
}

} // namespace

QStringList find(const QString& pattern)
{
    return tryFindFiles(pattern, false).value_or(QStringList());
}

std::optional<QStringList> tryFindCopied(const QString& pattern)
{
    return tryFindFiles(pattern, true);
}

} // namespace OrdinaryFiles
