#pragma once

#include "core/app/RouteRemoval.h"

#include <QString>
#include <functional>
#include <optional>

// Making the loaded route permanent: the load slot becomes an ordinary route
// folder of the simulator, named after the route, and the route leaves the
// library. A fresh, empty slot is then the Clean window's to build.
namespace PermanentInstall {

// The folder name for a route key: the key without "Sorvn-" and "SVPacked-";
// "Route" when nothing plain is left.
QString folderNameOf(const QString& key);

// A free folder in the simulator's Routes for that name: the name itself,
// else the name with a blank and a number from 1 to 20, the first try drawn
// at random, then the others in turn. Nothing when all are taken.
std::optional<QString> freeFolder(
    const QString& simulatorFolder, const QString& name, const std::function<int()>& drawNumber = {});

enum class Outcome {
    // The route is in its folder and left the library; ProgramState's
    // PermanentMode stays set for the Clean window, which builds the new
    // slot and names the route in its closing message.
    HandedToClean,
    // Nothing was changed and PermanentMode is clear; the user was told why.
    Stopped,
};

struct Result {
    Outcome outcome = Outcome::Stopped;
    QString folder; // the route's new folder
    RouteRemoval::Result removal; // what the main window shows afterwards
};

// The route the popup names (the list item's text) must be the loaded one.
// The run is recorded (see finishInterrupted), then the slot is renamed, and
// only once its new folder is there and the slot gone does anything else
// change: then the slot's backups are swept, the route picture and the
// environment files are added, the slot's saved games are emptied and the
// route is removed from the library. A later step that fails loses nothing
// of the route: the user is told what is missing.
Result makePermanent(const QString& popupName, const RouteRemoval::Prompts& prompts,
    const std::function<int()>& drawNumber = {});

// A run cut short (the program killed) after it recorded itself, which it
// does just before the slot is renamed, is settled by the Clean that comes
// next, before that touches the slot, so that the route ends either as an
// ordinary route folder or in the library, never both. A run that had
// renamed the slot is finished as it would have finished, the user having
// confirmed it: the folder is completed, the slot's saved games emptied and
// the route removed from the library; PermanentMode and RemovedName are then
// set for the Clean window's closing message. A run that had not renamed it
// is forgotten and changes nothing. A run stays recorded until its route has
// left the library, so a removal that stopped halfway is tried again by each
// Clean. Nothing when all is settled, else why it stopped (PermanentMode is
// then clear); the run then stays recorded for the next Clean.
std::optional<QString> finishInterrupted();

} // namespace PermanentInstall
