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

// Deletes the temporary files a killed load left in the slot and its saves
// folder (a copy or an extracted entry that never got its name); the number
// that stayed.
[[nodiscard]] int removeTemporaries(const QString& simulatorFolder);

} // namespace LoadSlot
