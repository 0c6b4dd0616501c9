#pragma once

#include <QString>

// What the import makes of an entry path of a route zip ("\" between
// folders, any letter case).
namespace RouteEntries {

// The resource forks and Finder data a Mac adds to a zip: everything below a
// "__MACOSX" folder and every "._" file. They carry the names of the route's
// files without being them, so they are never read as route files.
bool isMacMetadata(const QString& path);

// Terrain files the simulator makes itself ("_e.raw", "_n.raw"), and backups
// (".bk").
bool isGenerated(const QString& path);

} // namespace RouteEntries
