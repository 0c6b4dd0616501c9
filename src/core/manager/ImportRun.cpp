/*
 * Loads the run's record on first use, preferring the pre-pass's unsaved record over
 * routereport.ini, and saves it only when it was loaded.
 */
#include "core/manager/ImportRun.h"

#include "core/common/ProgramState.h"

#include <utility>

IniDocument& ImportRun::report()
{
    ProgramState& state = ProgramState::current();
    // Taken over only once: the state's copy is emptied as it is read.
    if (!m_report && !state.UnsavedRouteReport.isEmpty())
        m_report = IniDocument::fromBytes(std::exchange(state.UnsavedRouteReport, {}));
    if (!m_report)
        m_report = IniDocument::fromFile(state.RouteReportIni).value_or(IniDocument::fromBytes({}));
    return *m_report;
}

bool ImportRun::saveReport()
{
    // The pre-pass's record is saved even where this run added nothing.
    if (!ProgramState::current().UnsavedRouteReport.isEmpty())
        static_cast<void>(report());
    // A record never loaded counts as saved.
    return !m_report || m_report->saveRecordTo(ProgramState::current().RouteReportIni);
}
