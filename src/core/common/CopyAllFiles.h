#pragma once

#include <QString>
#include <functional>

// The pattern that matches every name in a folder.
inline const QString AllFiles = QStringLiteral("*.*");

// How CopyAllFiles tells its caller's window what it does.
struct CopyAllFilesReport {
    std::function<void()> onEntry; // once per matched entry
    std::function<void(const QString& text)> onNothingFound; // "No new routes found."
};

struct [[nodiscard]] CopyAllFilesResult {
    // Entries matched, "." and ".." and sub-folders included when the pattern
    // matches them, not the number of files copied.
    long matched = 0;
    // Files that did not arrive, and the destination folder when it was
    // missing and could not be made.
    int failed = 0;
    // The errno of the first of those failures, so that a caller can tell a
    // full disk from the rest.
    int error = 0;
    // Where the first of those failures happened (the file, or the folder
    // that could not be made, listed or flushed), for the message that names it.
    QString firstFailed;
};

// Creates the destination folder (one level) when it is missing and copies
// every file of the source folder matching the pattern into it, overwriting,
// without recursion. A missing source folder or a pattern without matches
// copies nothing and is no failure.
CopyAllFilesResult CopyAllFiles(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report = {});

// As CopyAllFiles, for copies whose sources are deleted next: every copy's
// bytes are flushed to the disk, and then the destination folder once, before
// it answers; a flush that fails counts as a file that did not arrive. A
// source folder that is there but cannot be listed is a failure too: an
// empty copy would stand in for files that are then deleted. A pipe, a
// socket or a device holds no bytes to keep, and its read could block: it is
// passed over and named in the result, as is a file whose name no path
// string can carry (entryPath), which stays where it is.
CopyAllFilesResult CopyAllFilesDurably(
    const QString& source, const QString& destination, const QString& pattern);

// As CopyAllFiles with every name, and the files of the source's sub-folders
// at any depth, each destination folder made when missing. Links are not
// followed, and an entry whose name no path string can carry (entryPath) is
// passed over.
CopyAllFilesResult CopyFolderTree(const QString& source, const QString& destination);

// As CopyAllFilesDurably over a folder's tree as CopyFolderTree takes it:
// each destination folder that gained a file or a folder is flushed once.
CopyAllFilesResult CopyFolderTreeDurably(const QString& source, const QString& destination);
