#pragma once

#include <QString>

#include <functional>

class ProgressSink;

// The load pass: swaps one library route (Globals::LoadZip) into the load
// slot. It hands the previous route's state back to the library, undoes the
// last load, fills the slot from the new route's archive and records the new
// route as loaded. The load window runs it once per showing, from its
// activation; it never asks the user anything.
namespace LoadPass {

// The captions the pass shows, in order.
inline const QString InitializingCaption = QStringLiteral("Initializing parameters...");
inline const QString TransferringRouteCaption = QStringLiteral("Transferring route data...");
inline const QString FinishedCaption = QStringLiteral("Finished loading route!");

// The finish when some of the archive's entries did not reach the slot.
QString incompleteCaption(int failedEntries);
// Amber: the route is loaded, but not whole.
inline constexpr long IncompleteColor = 0x0080FF;

// The caption of the window's lblMessage at the finish, naming the route by
// the display name the window shows.
QString closingMessage(const QString& routeName);

// What the pass asks of its window and of the main window. A pass never
// touches a widget; every member may be left empty.
struct View {
    // The size warning goes into the still hidden first-message label.
    std::function<void(const QString& text)> setSizeWarning;
    // The terrain notice shows while the previous route's terrain is kept.
    std::function<void(bool shown)> showTerrainNotice;
    // The route name and the size warning become visible.
    std::function<void()> showRouteName;
    // The route name, terrain notice and size warning hide and the closing
    // message shows.
    std::function<void()> showClosingMessage;
    // The main window's six buttons; the load window's OK enables them again.
    std::function<void()> disableMainButtons;
    std::function<void()> repaint;
};

enum class Outcome {
    Finished, // green "Finished loading route!"; [Current] Loaded names the new route
    FinishedIncomplete, // loaded, but some entries could not be extracted
    // Red bar with the reason; nothing was changed.
    ArchiveUnreadable,
    SimulatorFolderUnusable,
    // Red bar with the reason: the entries could not be listed after the
    // previous route was handed back, so nothing is loaded now.
    ListingFailed,
};

struct Result {
    Outcome outcome = Outcome::Finished;
    QString reason; // the bar's caption for a failure
    int failedEntries = 0;
};

Result run(ProgressSink& sink, const View& view);

} // namespace LoadPass
