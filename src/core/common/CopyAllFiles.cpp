#include "core/common/CopyAllFiles.h"

#include "core/common/EntryPath.h"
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

// Adds a sub-folder's copy to its parent's, keeping the first failure.
void addCopy(CopyAllFilesResult& total, const CopyAllFilesResult& below)
{
    if (total.failed == 0) {
        total.error = below.error;
        total.firstFailed = below.firstFailed;
    }
    total.failed += below.failed;
    total.matched += below.matched;
}

std::optional<QList<FileSystem::Entry>> listed(const QString& source, const QString& destination,
    const QString& pattern, Use use, CopyAllFilesResult& result)
{
    if (!FileSystem::exists(destination) && !FileSystem::makeFolder(destination))
        noteFailure(result, destination);
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(source, pattern));
    if (!entries && use == Use::SourceDeletedNext) {
        noteFailure(result, source);
        return std::nullopt;
    }
    return entries.value_or(QList<FileSystem::Entry>());
}

// Copies one listed file, or passes it over; true when it copied.
bool copyEntry(const QString& source, const QString& destination, const FileSystem::Entry& entry,
    CopyOne copy, Use use, CopyAllFilesResult& result)
{
    if (entry.isFolder || entry.isSymLink)
        return false;
    // A read-only target is replaced too: the copy lands beside it and is
    // renamed over it. A name no path can carry would copy another file.
    if ((!entry.isRegular || !entryPath(source, entry)) && use == Use::SourceDeletedNext)
        return false;
    const QString from = WinPath::join(source, entry.name);
    if (copy(from, WinPath::join(destination, entry.name), true))
        return true;
    noteFailure(result, from);
    return false;
}

CopyAllFilesResult copyMatching(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report, CopyOne copy, Use use, int& copied)
{
    CopyAllFilesResult result;
    const std::optional<QList<FileSystem::Entry>> entries = listed(source, destination, pattern, use, result);
    if (!entries)
        return result;
    if (entries->isEmpty()) {
        if (report.onNothingFound)
            report.onNothingFound(QStringLiteral("No new routes found."));
        return result;
    }
    for (const FileSystem::Entry& entry : *entries) {
        if (copyEntry(source, destination, entry, copy, use, result))
            ++copied;
        ++result.matched;
        if (report.onEntry)
            report.onEntry();
    }
    return result;
}

// Copies a folder's tree; each destination folder that gained a file or a
// folder is flushed when the copy is durable, a new folder's name with its
// parent.
CopyAllFilesResult copyTree(const QString& source, const QString& destination, CopyOne copy, Use use)
{
    CopyAllFilesResult result;
    const std::optional<QList<FileSystem::Entry>> entries
        = listed(source, destination, AllFiles, use, result);
    if (!entries)
        return result;
    bool gained = false;
    for (const FileSystem::Entry& entry : *entries) {
        const std::optional<QString> from = entryPath(source, entry);
        if (!from)
            continue;
        ++result.matched;
        const QString to = WinPath::join(destination, entry.name);
        if (entry.isFolder && !entry.isSymLink) {
            // A link the user keeps under the folder's name leads to files
            // that are not the destination's to replace: nothing goes
            // through it, and a copy whose source goes next is not whole.
            const std::optional<FileSystem::Entry> there = FileSystem::stat(to);
            if (there && there->isSymLink) {
                if (use == Use::SourceDeletedNext)
                    noteFailure(result, to);
                continue;
            }
            gained = gained || !there;
            addCopy(result, copyTree(*from, to, copy, use));
        } else {
            gained = copyEntry(source, destination, entry, copy, use, result) || gained;
        }
    }
    if (use == Use::SourceDeletedNext && gained && !FileSystem::syncFolder(destination))
        noteFailure(result, destination);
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

CopyAllFilesResult CopyFolderTree(const QString& source, const QString& destination)
{
    return copyTree(source, destination, &FileSystem::copyFile, Use::Plain);
}

CopyAllFilesResult CopyFolderTreeDurably(const QString& source, const QString& destination)
{
    return copyTree(source, destination, &FileSystem::copyFileFlushed, Use::SourceDeletedNext);
}
