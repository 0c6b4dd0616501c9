#pragma once

#include <QByteArray>
#include <QString>

// A plain route zip as a download brings it: the route's folder with its
// track file, a tile and a world file.
QByteArray routeZip(const QString& name);
