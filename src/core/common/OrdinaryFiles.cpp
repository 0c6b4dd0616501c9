#include "core/common/OrdinaryFiles.h"

#include "core/common/FileSystem.h"

namespace OrdinaryFiles {

QStringList find(const QString& pattern)
{
    QStringList names;
    for (const FileSystem::Entry& entry : FileSystem::search(pattern)) {
        if (!entry.isFolder && !entry.isSymLink && !entry.hidden)
            names.append(entry.name);
    }
    return names;
}

} // namespace OrdinaryFiles
