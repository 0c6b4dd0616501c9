#pragma once

#include <QString>

// True when a directory search for the text finds anything: a file, a folder
// named without a trailing separator, or any match of a wildcard pattern. A
// trailing separator, a drive or file-system root and an empty text find
// nothing.
bool FileExists(const QString& path);
