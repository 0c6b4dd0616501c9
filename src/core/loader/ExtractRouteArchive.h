#pragma once

#include <QString>
#include <QStringList>

class ProgressSink;

// The directory of a route archive, read before the load changes anything.
struct RouteArchiveCheck {
    bool readable = false;
    QString failure; // why not, for the user
    QStringList entries; // stored paths, folder entries included
};

// The entries a load places into the slot, in archive order: the stored path
// in lower case (it selects the entry) and the path below the route root.
struct RouteArchiveListing {
    QString rootPrefix;
    QStringList storedPaths;
    QStringList relativePaths;
    // Entries whose names would leave the slot, are no plain name or are
    // named like a backup.
    int refused = 0;
};

struct RouteArchiveExtraction {
    int failed = 0; // listed or refused entries that are not in the slot now
    QStringList backups; // the lines of default.hvl
    // The errno of an undo list that could not be written, which kept
    // entries out: the program's disk failed, not the simulator's.
    int listError = 0;
};

// Placing a library route's own files into the load slot: the archive is
// checked, its route root found, slot files the entries would overwrite
// renamed to backups listed in default.hvl, the entries to place listed in
// current.hvl, and the entries extracted below the root.
namespace ExtractRouteArchive {

// Reads the archive's directory; a missing or unreadable archive gives the
// reason.
RouteArchiveCheck checkArchive(const QString& archive);

// The warning shown for a large archive by its entry count; empty up to 800.
QString sizeWarning(int entryCount);

// The part of the entry paths ("\" between folders, any letter case) in
// front of the route's own folders, in lower case: found from the first
// entry holding a tiles folder, else a world folder; empty when the route is
// at the archive's top.
QString rootPrefix(const QStringList& entryPaths);

// Whether a load places a file of this path below the route root (any
// letter case): generated terrain comes from the terrain cache, consists
// from the library, and neither a ".bk" file nor a folder entry is placed.
bool placesPath(const QString& relativePath);

// The entries to place, without generated terrain, backups, consists and
// folder entries, each kept inside the slot and out of the load's record
// (LoadSlot::RecordName) and any folder of its name.
RouteArchiveListing listEntries(const QStringList& entryPaths, const QString& slotFolder);

// "Initializing parameters...": lists the entries of the archive as its
// check read them.
RouteArchiveListing listForLoad(
    const RouteArchiveCheck& check, const QString& slotFolder, ProgressSink& sink);

// "Transferring route data...": backs up every slot file a listed entry would
// overwrite, lists the backups in default.hvl and what it places in
// current.hvl, after what the last undo left there, then extracts the listed
// entries in one pass over the archive, with the bar following it.
RouteArchiveExtraction extractListed(const QString& archive, const QString& slotFolder,
    const RouteArchiveListing& listing, ProgressSink& sink);

} // namespace ExtractRouteArchive
