#include "core/checkup/CheckupFiles.h"

#include "core/app/ProgramFolder.h"
#include "core/common/WinPath.h"

namespace CheckupFiles {

namespace {

QString working(const char* name)
{
    return WinPath::join(workingFolder(), QLatin1String(name));
}

} // namespace

QString workingFolder()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("trains"));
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

QString trainSetFolder(const QString& simulator)
{
    return WinPath::join(simulator, QStringLiteral("Trains\\TrainSet"));
}

QString consistsFolder(const QString& simulator)
{
    return WinPath::join(simulator, QStringLiteral("Trains\\Consists"));
}

QString setAsideFolder(const QString& simulator)
{
    return WinPath::join(consistsFolder(simulator), QStringLiteral("SV-Backed-up-consists"));
}

QString routesFolder(const QString& simulator)
{
    return WinPath::join(simulator, QStringLiteral("Routes"));
}

} // namespace CheckupFiles
