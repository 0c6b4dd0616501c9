/*
 * Builds the paths of the Checkup's working files and report pages. The working files sit in the
 * program's trains folder and the two pages sit in the miscInfo folder. Each function only joins a
 * fixed name to its folder.
 */
#include "core/checkup/CheckupFiles.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

namespace CheckupFiles {

namespace {

// Joins a fixed file name to the working folder, so every working file moves with workingFolder().
QString working(const char* name)
{
    return WinPath::join(workingFolder(), QLatin1String(name));
}

} // namespace

QString workingFolder()
{
    return ProgramFolder::trainsFolder();
}

QString finalReport()
{
    return working("finalreport.ini");
}

QString servicesIni()
{
    return working("services.ini");
}

QString engineDoubles()
{
    return working("engdoubles.ini");
}

QString wagonDoubles()
{
    return working("wagdoubles.ini");
}

QString consistsTotals()
{
    return working("consiststotals.ini");
}

QString consistTrace()
{
    return working("conarray.log");
}

QString reportPage()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("report.html"));
}

QString redirectPage()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("temp.html"));
}

} // namespace CheckupFiles
