#pragma once

#include <QString>

class IniDocument;

// The library index's record of the route in the load slot: [Current]
// Loaded, and beside it LoadId, the identity of the load that placed it,
// which the slot's record of that load holds too (LoadedRouteProof). The two
// change together, in one write of the whole file: an identity left beside
// another key, or beside no route, would vouch for a load it never belonged
// to.
namespace LoadedInIndex {

// Names the route and its load's identity; for no route (LibraryIndex::
// NoData), or a route no load of this version placed, the identity goes.
// True when the document changed.
bool set(IniDocument& index, const QString& key, const QString& loadId = QString());
// The same in the index file, saved whole when it changes; false when it
// cannot be read or written, and it stays as it was.
[[nodiscard]] bool write(const QString& key, const QString& loadId = QString());

// The identity of the load the index records; empty for none.
QString loadId();

} // namespace LoadedInIndex
