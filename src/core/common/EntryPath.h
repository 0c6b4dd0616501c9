#pragma once

#include "core/common/FileSystem.h"

#include <QString>
#include <optional>

// The path of an entry that a search of the folder found, for the file
// operations that take paths; none when no path string can carry its name,
// which the user may give a file outside the simulator (a Linux copy): its
// bytes are no valid UTF-8 (Entry::nativeName), or it holds a "\", a drive
// letter or a control character, which a path would read as something else.
// Such an entry is reached only by its name as the disk holds it.
std::optional<QString> entryPath(const QString& folder, const FileSystem::Entry& entry);
