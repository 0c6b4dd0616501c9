#pragma once

#include <QString>

#include <functional>

class ProgressSink;

// The load pass: swaps one library route (ProgramState's LoadZip) into the load
// slot. It hands the previous route's state back to the library, builds the
// slot afresh (SlotRebuild) when it holds files of a load this program folder
// cannot show it made, undoes the last load, fills the slot from the new
// route's archive and records the new route as loaded. What its finish is to
// say it records (LoadUnderWay) before the previous route's state leaves the
// slot, and a load or a Clean cut short before it said it, it says. The load
// window runs it once per showing, from its activation; it never asks the
// user anything.
namespace LoadPass {

// The captions the pass shows, in order.
inline const QString InitializingCaption = QStringLiteral("Initializing parameters...");
inline const QString TransferringRouteCaption = QStringLiteral("Transferring route data...");
inline const QString FinishedCaption = QStringLiteral("Finished loading route!");
// What the finish adds when the slot was built afresh before the load.
inline const QString RebuiltNote
    = QStringLiteral("The load slot was built afresh from the simulator's own files first, "
                     "as it held files of a load this program folder could not show it made.");

// The finish when files of the new route did not reach their place, or files
// of the previous route could not be removed or put back; a full program
// disk that kept files of the new route out is named.
QString incompleteCaption(int notPlaced, int notRestored, bool programDiskFull = false);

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
    // The main window holds its buttons; the load window's OK gives them back.
    std::function<void()> disableMainButtons;
    std::function<void()> repaint;
};

enum class Outcome {
    Finished, // green "Finished loading route!"; [Current] Loaded names the new route
    // Amber, and loaded: files of the new route are missing, or files of the
    // previous one stayed (they stay listed for the next load to undo), or
    // the record of the load could not be deleted (the next pass shows its
    // notes again).
    FinishedIncomplete,
    // Amber, and loaded: the index named no loaded route while the slot held
    // the saved games or activities of one, or named a route whose load the
    // slot was not shown to hold; Result::unrecordedKeptIn says where the
    // state went. Or the slot held files of a load this program folder could
    // not show it made, and was built afresh before the load; or a load cut
    // short before this one had done either, and this one says so.
    FinishedUnrecordedKept,
    // Amber, and loaded: the library kept saved games or activities of the
    // previous route that the slot did not hold as they are (the library
    // gained or changed them after the load lent the slot its state), or
    // kept one under a numbered name beside another version or a name
    // differing only in letter case; the caption names them.
    FinishedLibraryKept,
    // Amber, and loaded: among the previous route's saved games or
    // activities were pipes, sockets or devices, or names no library file
    // can take, which did not go to the library; the caption names them.
    FinishedNotHandedBack,
    // Red bar with the reason; nothing was changed.
    ArchiveUnreadable,
    SimulatorFolderUnusable,
    // Red bar with the reason: a step that moves the user's state failed and
    // the pass stopped there. The previous route is still recorded as loaded
    // when its state had not reached the library yet; otherwise nothing is
    // recorded as loaded, and the library holds the state of both routes.
    Stopped,
};

struct Result {
    Outcome outcome = Outcome::Finished;
    QString reason; // the bar's caption for a failure
    int notPlaced = 0; // files of the new route that did not reach their place
    int notRestored = 0; // files of the previous route that stayed or did not come back
    // The route key, or the library folder below the program folder, that
    // was given the state of a route the slot held while the index did not
    // record it.
    QString unrecordedKeptIn;
};

Result run(ProgressSink& sink, const View& view);

} // namespace LoadPass
