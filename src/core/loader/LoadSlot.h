#pragma once

#include <QString>

// The one simulator route folder the program installs routes into, and the
// simulator's saved-games folder that belongs to it.
namespace LoadSlot {

// simulatorFolder + "\Routes\Sorvn-route", no trailing "\".
inline QString folder(const QString& simulatorFolder)
{
    return simulatorFolder + QStringLiteral("\\Routes\\Sorvn-route");
}

// simulatorFolder + "\Saves\Sorvn-route".
inline QString savesFolder(const QString& simulatorFolder)
{
    return simulatorFolder + QStringLiteral("\\Saves\\Sorvn-route");
}

// Where the slot's saves folder is set aside while a route is handed back,
// its games being in the library already.
inline QString returnedSavesFolder(const QString& simulatorFolder)
{
    return savesFolder(simulatorFolder) + QStringLiteral(".returned");
}

} // namespace LoadSlot
