#pragma once

#include <QString>
#include <QStringList>

// A route's custom folder in the library, routes\custom\ + route key: files
// the user puts into its fixed sub-folders are copied over the load slot at
// every load of the route.
namespace RouteCustomFolder {

// The sub-folders in the order they are created, in exactly this case.
const QStringList& subfolders();

// Creates the folder and its sub-folders, one level each, when the folder is
// missing. An existing folder is left as it is, even when sub-folders are
// missing: it belongs to the user. False when a folder could not be made.
[[nodiscard]] bool createWhenMissing(const QString& folder);

// Creates the folder when it is missing and, in an existing one, each
// sub-folder that is missing, as an import cut short while it made them
// leaves it; nothing there is changed. False when a folder could not be made.
[[nodiscard]] bool complete(const QString& folder);

} // namespace RouteCustomFolder
