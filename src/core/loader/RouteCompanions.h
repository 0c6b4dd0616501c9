#pragma once

#include "core/loader/LoadSteps.h"

class ProgressSink;

// The copies that fill the slot with the route's own state from the library
// after its archive is in place. They make no backups and are not listed for
// undo: the next load hands them back to the library instead.
namespace RouteCompanions {

// Every copy of the route's companions, in the load's order.
void copyAll(const LoadSteps::Places& places, ProgressSink& sink);

// "Transferring activity data...": the shipped default activities of the
// route, then the library's activities, services, paths and traffic, which
// replace defaults of the same name; the bar is full afterwards.
void copyActivities(const LoadSteps::Places& places, ProgressSink& sink);

// "Transferring path data...": the route's consists into the simulator's
// consists folder. A name the simulator already has, or one set aside there
// for missing rolling stock, is left alone; Globals::ConsistInstalled tells
// whether any was installed.
void installConsists(const LoadSteps::Places& places, ProgressSink& sink);

// The route's saved games from the library into the simulator's saves folder
// of the slot.
void copySavedGames(const LoadSteps::Places& places);

// The plain and snow track textures of the stock route USA1 over the slot's.
void copyTrackTextures(const LoadSteps::Places& places);

// The simulator-wide extras tree over the slot.
void copyExtras(const LoadSteps::Places& places);

// The route's custom files from the library, except its Extras folder.
void copyCustomFiles(const LoadSteps::Places& places);

// The loose files of the archive's Custom and Stuffed folders, sent by kind
// into the slot's shape, sound and texture folders; Stuffed\Root goes to the
// route root.
void distributeLooseFiles(const LoadSteps::Places& places);

} // namespace RouteCompanions
