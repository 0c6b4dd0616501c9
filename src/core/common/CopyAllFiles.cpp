#include "core/common/CopyAllFiles.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

#include <cerrno>

namespace {

using CopyOne = bool (*)(const QString& from, const QString& to, bool overwrite);

// How a copy takes a source folder it cannot list: as one without matches,
// or, when the source is deleted after the copy, as a failure.
enum class Unlisted { NothingFound, Failure };

void noteFailure(CopyAllFilesResult& result)
{
    if (result.failed++ == 0)
        result.error = errno;
}

CopyAllFilesResult copyMatching(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report, CopyOne copy, Unlisted unlisted, int& copied)
{
    CopyAllFilesResult result;
    if (!FileSystem::exists(destination) && !FileSystem::makeFolder(destination))
        noteFailure(result);
    const std::optional<QList<FileSystem::Entry>> listed
        = FileSystem::trySearch(WinPath::join(source, pattern));
    if (!listed && unlisted == Unlisted::Failure) {
        noteFailure(result);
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
        if (!entry.isFolder && !entry.isSymLink) {
            if (copy(WinPath::join(source, entry.name), WinPath::join(destination, entry.name), true))
                ++copied;
            else
                noteFailure(result);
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
    return copyMatching(
        source, destination, pattern, report, &FileSystem::copyFile, Unlisted::NothingFound, copied);
}

CopyAllFilesResult CopyAllFilesDurably(
    const QString& source, const QString& destination, const QString& pattern)
{
    int copied = 0;
    CopyAllFilesResult result = copyMatching(
        source, destination, pattern, {}, &FileSystem::copyFileFlushed, Unlisted::Failure, copied);
    // A folder that received nothing has no name to flush.
    if (copied > 0 && !FileSystem::syncFolder(destination))
        noteFailure(result);
    return result;
}
