#pragma once

#include "core/common/FileSystem.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace LibraryArchives {

// Every match of "\routes\*.svz" under the program folder, folders and hidden
// files included; nothing when the library folder cannot be listed (it is
// there and unreadable, or a link to a disk that is not mounted), which says
// nothing about what it holds.
std::optional<QList<FileSystem::Entry>> search();

// The file names of the ordinary files (no folder, link or hidden file) among
// the matches: the library's archives, in the folder's order.
QStringList names(const QList<FileSystem::Entry>& matches);

// True when the library holds at least one archive: it is not empty.
bool holdsOne();

// True when the library folder was listed and holds no archive. Only then may
// the index go: a library that cannot be listed is not an empty one.
bool isEmpty();

} // namespace LibraryArchives
