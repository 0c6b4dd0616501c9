#pragma once

#include "core/loader/LoadPlaces.h"

#include <QStringList>

class ProgressSink;

// The route's custom script, custom.cst of the script folder scripts.ini names
// for the route, run over the freshly loaded slot.
namespace CustomScript {

// The number of commands that could not do all of their work.
[[nodiscard]] int run(const LoadPlaces& places, ProgressSink& sink);

// The slot files the script may place and list in current.hvl beside the
// route's own, whether or not its run placed them.
QStringList placedFiles(const LoadPlaces& places);

} // namespace CustomScript
