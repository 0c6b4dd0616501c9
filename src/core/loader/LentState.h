#pragma once

#include "core/loader/LoadPlaces.h"

#include <QList>
#include <QString>
#include <optional>

class IniDocument;

// What a load lent the load slot of its route's state: the library's saved
// games (at any depth of its saves folder) and its activities, paths,
// services and traffic, which the load copies into the slot, each with its
// size and CRC-32 as the library held it. The load writes the list into the
// slot's record (LoadedRouteProof::record); the hand-back of a load proven to
// be in the slot takes it as the base of its reconcile (StateReconcile), so
// that it deletes or overwrites in the library only what that load lent and
// the library still holds as lent.
namespace LentState {

// One folder of a route's state, in the slot and in the library.
struct Folder {
    QString name; // as the record names it: Saves, Activities, Paths, Services or Traffic
    QString what; // as a message names what it holds: saved games, activities, ...
    QString slot;
    std::optional<QString> library; // none for a key that names no library folder
    // The saves folder is its whole tree; an activity folder its top level,
    // as the simulator keeps it.
    bool withSubfolders = false;
};

// The five, saved games first.
QList<Folder> folders(const QString& simulatorFolder, const QString& routeKey);

struct File {
    QString folder; // Folder::name
    QString path; // below the folder, "\" between levels, as the library names it
    qint64 size = 0;
    quint32 crc = 0;
};

// What the load of places.routeKey lends: every file of the key's state
// folders in the library that the load copies into the slot, but for one
// whose name another file or folder beside it holds in other letter case (the
// slot keeps only one of such names) and one that cannot be read.
QList<File> lent(const LoadPlaces& places);

// Writes the list into a record as a section of its own, which is there
// even when the load lent nothing.
void write(IniDocument& record, const QList<File>& files);

// The list the slot's record holds; none when it has no such section (a
// record an earlier version wrote) or a line of it cannot be read.
std::optional<QList<File>> read(const QString& simulatorFolder);

} // namespace LentState
