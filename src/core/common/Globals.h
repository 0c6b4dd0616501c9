#pragma once

#include <QString>
#include <QStringList>

// The handful of values that live for the whole process and carry requests
// from one window to the next. Windows are created afresh on each visit; these
// survive them.
namespace Globals {

inline QString TrainSimPath; // simulator folder, no trailing "\"
inline QString FlashTarget; // stem of the blinking button, "" for none
inline QString LoadZip; // route key the load pass loads
inline QString CurrentZip; // route key highlighted or chosen last
inline QString RemovedName; // display name of the route removed last
inline QString RouteReportIni;
// The message the route's custom script leaves for frmCustomMessage.
inline QString CustomMessage;

inline bool WelcomeDone = false;
inline bool LibraryBroken = false;
inline bool PermanentMode = false;
inline bool CleanDone = false;
inline bool RebuildRunning = false;
inline bool RebuildFinished = false;
inline bool ZipsSetAside = false;
inline bool RoutesReportWanted = false;
inline bool ConsistInstalled = false;
inline bool CustomMessagePending = false;
inline bool CheckupReportPending = false;
inline bool AnalysisRequested = false;
inline bool ViewReportWanted = false;

// Back to the values a fresh process starts with; for tests.
inline void reset()
{
    TrainSimPath = FlashTarget = LoadZip = CurrentZip = RemovedName = RouteReportIni = CustomMessage
        = QString();
    WelcomeDone = LibraryBroken = PermanentMode = CleanDone = RebuildRunning = RebuildFinished = false;
    ZipsSetAside = RoutesReportWanted = ConsistInstalled = CustomMessagePending = false;
    CheckupReportPending = AnalysisRequested = ViewReportWanted = false;
}

} // namespace Globals
