#pragma once

#include <QString>

// A route key names every library item and index entry of its route: the
// name of the downloaded zip, and so of the library archive, before its last
// ".". It must be usable as one plain file name.
namespace RouteKey {

// The file name cut before its last "." (the whole name when it has none).
QString ofFileName(const QString& fileName);

// False for "", "." and "..", and for a key holding a separator, a drive
// colon or a control character (NUL included): such a key would lead a path
// elsewhere or break an INI line.
bool isPlain(const QString& key);

// A plain key standing in for one that is not: every refused character
// becomes "_", and a key of dots only becomes as many "_" (at least one).
QString plainStandIn(const QString& key);

// The key's zip in a folder: folder + "\" + key + ".zip"; "" for a key that
// is not plain, which every file operation then refuses.
QString zipIn(const QString& folder, const QString& key);

} // namespace RouteKey
