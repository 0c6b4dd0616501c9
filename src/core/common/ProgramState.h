#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The button that blinks to ask for the user's attention. Its faces are
// named by a stem followed by "over" or "off" ("loadover", "loadoff").
enum class BlinkingButton { None, Load, Manage, Down, Options, Locate, Add };

namespace Blink {

// The stem of the button's faces: "load", "manage", "down", "options",
// "locate", "add"; "" for None.
QString faceStem(BlinkingButton button);

} // namespace Blink

// A download a pass could not get through for the disk's fault, held back
// for a later run, and the step that failed, as the bar says it.
struct HeldBackZip {
    QString key;
    QString reason;
};

// The values that live for the whole process and carry requests from one
// window to the next. Windows are created afresh on each visit; this state
// survives them. It is one object, reset as a whole.
struct ProgramState {
    QString TrainSimPath; // the simulator folder, no trailing "\"
    BlinkingButton FlashTarget = BlinkingButton::None;
    QString LoadZip; // the route key the load pass loads
    QString CurrentZip; // the route key highlighted or chosen last
    QString RemovedName; // the display name of the route removed last
    QString RouteReportIni; // the record of the Add Routes run, routereport.ini
    // The record the pre-pass began and could not save; its import pass
    // carries it on instead of the last run's.
    QByteArray UnsavedRouteReport;
    QString CustomMessage; // what the route's custom script leaves for frmCustomMessage
    // The results file the last analysis could not write: its check was not
    // completed. Empty when it was written.
    QString CheckupResultsUnwritten;
    // The route-relative keys the stock-file list has written in this run.
    QStringList StockFiles;
    // The downloads Add Routes' pre-pass could not convert because the disk
    // failed; its import pass holds them back.
    QList<HeldBackZip> UnconvertedZips;

    bool WelcomeDone = false; // the first-run dialog was answered in this run
    bool LibraryBroken = false; // the route list met an archive whose key has no name
    bool PermanentMode = false; // the loaded route is being made permanent
    bool CleanDone = false; // a Clean finished since the Route Manager last showed
    bool RebuildRunning = false; // the import re-files the kept zips for a Clean
    bool RebuildFinished = false; // that import is over; the Clean carries on
    bool ZipsSetAside = false; // Add Routes set a download aside in this run
    bool RoutesReportWanted = false; // the Route Manager writes and opens the routes report
    bool ConsistInstalled = false; // the load put a consist of the route into the simulator
    bool CustomMessagePending = false; // frmCustomMessage has CustomMessage to show
    bool CheckupReportPending = false; // the Route Manager writes the checkup report
    bool AnalysisRequested = false; // the Checkup runs its analysis
    bool ViewReportWanted = false; // the checkup report opens once written

    // The state of this process.
    static ProgramState& current();
    // Back to the values a fresh process starts with; for tests.
    static void reset();
};
