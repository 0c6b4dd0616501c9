#include "core/manager/ImportRun.h"

#include "core/common/ProgramState.h"

IniDocument& ImportRun::report()
{
    if (!m_report)
        m_report = IniDocument::fromFile(ProgramState::current().RouteReportIni)
                       .value_or(IniDocument::fromBytes({}));
    return *m_report;
}

bool ImportRun::saveReport()
{
    return !m_report || m_report->saveRecordTo(ProgramState::current().RouteReportIni);
}
