/*
 * Builds a minimal route archive: a folder named after the route, holding its track file, a tile
 * and a world file.
 */
#include "RouteZip.h"

#include "ZipBuilder.h"

QByteArray routeZip(const QString& name)
{
    return ZipBuilder()
        .file(name + "/" + name + ".trk", "Tr_RouteFile (\r\n)\r\n")
        .file(name + "/TILES/-1.t", "tile")
        .file(name + "/WORLD/w.w", "world")
        .build();
}
