#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The documents a route came with, kept flattened in its folder
// "\routes\route_info\" K of the library: read-me texts, web pages,
// pictures, sound.
namespace InfoDocuments {

// The twelve kinds of document the list shows.
const QStringList& patterns();

// The folder of the route a display name leads to, "" for a name without a
// key; nothing for a status text, where the list does not open. Sets
// ProgramState's CurrentZip to that key ("No Data!" when there is none).
std::optional<QString> folderOf(const QString& routeName);

// The names of the ordinary files of the folder (not hidden, no folders)
// that match one of the patterns, sorted by name, letter case ignored. A
// folder that is not there, or "", lists nothing.
QStringList list(const QString& folder);

} // namespace InfoDocuments
