#pragma once

#include <QString>
#include <functional>

// How CopyAllFiles tells its caller's window what it does.
struct CopyAllFilesReport {
    std::function<void()> onEntry; // once per matched entry
    std::function<void(const QString& text)> onNothingFound; // "No new routes found."
};

// Creates the destination folder (one level) and copies every file of the
// source folder matching the pattern into it, overwriting, without recursion.
// Returns the number of entries matched, "." and ".." and sub-folders
// included when the pattern matches them, not the number of files copied.
long CopyAllFiles(const QString& source, const QString& destination, const QString& pattern,
    const CopyAllFilesReport& report = {});
