#include "core/common/CopyAllFiles.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

#include <cerrno>

namespace {

using CopyOne = bool (*)(const QString& from, const QString& to, bool overwrite);

// A plain copy takes a source folder it cannot list as one without matches.
// A copy whose source is deleted next takes it as a failure, since an empty
// copy would stand in for files that are then deleted; and it passes over
// pipes, sockets and devices, which hold no bytes to keep and whose read
// could block, instead of failing on them.
enum class Use { Plain, SourceDeletedNext };

void noteFailure(CopyAllFilesResult& result, const QString& where)
{
    if (result.failed++ == 0) {
        result.error = errno;
        result.firstFailed = where;
    }
}

CopyAllFilesResult copyMatching(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report, CopyOne copy, Use use, int& copied)
{
    CopyAllFilesResult result;
    if (!FileSystem::exists(destination) && !FileSystem::makeFolder(destination))
        noteFailure(result, destination);
    const std::optional<QList<FileSystem::Entry>> listed
        = FileSystem::trySearch(WinPath::join(source, pattern));
    if (!listed && use == Use::SourceDeletedNext) {
        noteFailure(result, source);
        return result;
    }
    const QList<FileSystem::Entry> entries = listed.value_or(QList<FileSystem::Entry>());
    if (entries.isEmpty()) {
        if (report.onNothingFound)
            report.onNothingFound(QStringLiteral("No new routes found."));
        return result;
    }
    for (const FileSystem::Entry& entry : entries) {
        // A read-only target is replaced too: the copy lands beside it and is
        // renamed over it.
        if (!entry.isFolder && !entry.isSymLink && !entry.isRegular && use == Use::SourceDeletedNext) {
            result.passedOver.append(entry.name);
        } else if (!entry.isFolder && !entry.isSymLink) {
            const QString from = WinPath::join(source, entry.name);
            if (copy(from, WinPath::join(destination, entry.name), true))
                ++copied;
            else
                noteFailure(result, from);
        }
        ++result.matched;
        if (report.onEntry)
            report.onEntry();
    }
    return result;
}

} // namespace

CopyAllFilesResult CopyAllFiles(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report)
{
    int copied = 0;
    return copyMatching(source, destination, pattern, report, &FileSystem::copyFile, Use::Plain, copied);
}

CopyAllFilesResult CopyAllFilesDurably(
    const QString& source, const QString& destination, const QString& pattern)
{
    int copied = 0;
    CopyAllFilesResult result = copyMatching(
        source, destination, pattern, {}, &FileSystem::copyFileFlushed, Use::SourceDeletedNext, copied);
    // A folder that received nothing has no name to flush.
    if (copied > 0 && !FileSystem::syncFolder(destination))
        noteFailure(result, destination);
    return result;
}
