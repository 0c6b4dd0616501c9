#include "core/common/CopyAllFiles.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

long CopyAllFiles(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report)
{
    FileSystem::makeFolder(destination);
    const QList<FileSystem::Entry> entries = FileSystem::search(WinPath::join(source, pattern));
    if (entries.isEmpty()) {
        if (report.onNothingFound)
            report.onNothingFound(QStringLiteral("No new routes found."));
        return 0;
    }
    long count = 0;
    for (const FileSystem::Entry& entry : entries) {
        // A read-only target is replaced too: the copy lands beside it and is
        // renamed over it. Failed copies are passed over, as before.
        if (!entry.isFolder && !entry.isSymLink)
            FileSystem::copyFile(
                WinPath::join(source, entry.name), WinPath::join(destination, entry.name), true);
        ++count;
        if (report.onEntry)
            report.onEntry();
    }
    return count;
}
