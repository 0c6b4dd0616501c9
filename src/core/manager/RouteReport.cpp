/*
 * Builds and edits the routereport.ini record as an IniDocument: fresh lays out the sections, and
 * the other three write one empty-valued key per zip under its section's prefix.
 */
#include "core/manager/RouteReport.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

namespace RouteReport {

QString file()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("routereport.ini"));
}

IniDocument fresh()
{
    IniDocument report = IniDocument::fromBytes({});
    for (const QString& section : { AddedRoutes, ManualInstall, PatchOrOther, BadZips, AllInstalled })
        report.setValue(section, QString(), QString());
    return report;
}

void setAside(IniDocument& report, const QString& section, const QString& prefix, const QString& key)
{
    // The ADD: key is removed first, so a zip listed as added and then set aside ends up in one
    // section only.
    report.removeKey(AddedRoutes, Added + key + QStringLiteral(".zip"));
    report.setValue(section, prefix + key + QStringLiteral(".zip"), QString());
}

void filed(IniDocument& report, const QString& key)
{
    report.setValue(AllInstalled, All + key + QStringLiteral(".svz"), QString());
}

void added(IniDocument& report, const QString& key)
{
    report.setValue(AddedRoutes, Added + key + QStringLiteral(".zip"), QString());
}

} // namespace RouteReport
