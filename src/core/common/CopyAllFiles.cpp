#include "core/common/CopyAllFiles.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

CopyAllFilesResult CopyAllFiles(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report)
{
    CopyAllFilesResult result;
    if (!FileSystem::exists(destination) && !FileSystem::makeFolder(destination))
        ++result.failed;
    const QList<FileSystem::Entry> entries = FileSystem::search(WinPath::join(source, pattern));
    if (entries.isEmpty()) {
        if (report.onNothingFound)
            report.onNothingFound(QStringLiteral("No new routes found."));
        return result;
    }
    for (const FileSystem::Entry& entry : entries) {
        // A read-only target is replaced too: the copy lands beside it and is
        // renamed over it.
        if (!entry.isFolder && !entry.isSymLink
            && !FileSystem::copyFile(
                WinPath::join(source, entry.name), WinPath::join(destination, entry.name), true))
            ++result.failed;
        ++result.matched;
        if (report.onEntry)
            report.onEntry();
    }
    return result;
}
