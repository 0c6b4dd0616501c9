#pragma once

#include <QString>

// Where one load works: the simulator folder, its load slot, and the key of
// the route being loaded.
struct LoadPlaces {
    QString simulatorFolder;
    QString slot;
    QString routeKey;
};
