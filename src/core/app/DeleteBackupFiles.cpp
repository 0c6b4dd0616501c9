/*
 * Walks the tree under the mask and removes each entry named with one of the two prefixes,
 * counting only the removals that failed.
 */
#include "core/app/DeleteBackupFiles.h"

#include "core/common/FileSystem.h"
#include "core/common/FolderWalker.h"

int DeleteBackupFiles(const QString& mask, const std::function<void()>& afterEach)
{
    int stayed = 0;
    const FolderWalker walker(
        [&stayed](const QString& path, const FileSystem::Entry& entry) {
            if (!entry.name.startsWith(QStringLiteral("hv-bak-"))
                && !entry.name.startsWith(QStringLiteral("olvt-")))
                return;
            // A link goes as a link; anything else is removed by force.
            const bool gone = entry.isSymLink ? FileSystem::removeFile(path) : FileSystem::forceRemove(path);
            if (!gone)
                ++stayed;
        },
        afterEach);
    walker.walk(mask);
    return stayed;
}
