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

// The route's saved games from the library into the simulator's saves folder
// of the slot.
void copySavedGames(const LoadSteps::Places& places);

} // namespace RouteCompanions
