#include "core/manager/RouteReport.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/SetAttributes.h"

namespace RouteReport {

QString file()
{
    return ProgramFolder::miscInfo() + QStringLiteral("\\routereport.ini");
}

void create(const QString& reportFile)
{
    if (FileSystem::exists(reportFile)) {
        SetAttributes(reportFile, FileAttribute::Archive);
        FileSystem::removeFile(reportFile);
    }
    for (const QString& section : { AddedRoutes, ManualInstall, PatchOrOther, BadZips, AllInstalled })
        WriteINI(section, QString(), QString(), reportFile);
}

void setAside(const QString& reportFile, const QString& section, const QString& prefix, const QString& key)
{
    DeleteINIKey(AddedRoutes, Added + key + QStringLiteral(".zip"), reportFile);
    WriteINI(section, prefix + key + QStringLiteral(".zip"), QString(), reportFile);
}

void filed(const QString& reportFile, const QString& key)
{
    WriteINI(AllInstalled, All + key + QStringLiteral(".svz"), QString(), reportFile);
}

void added(const QString& reportFile, const QString& key)
{
    WriteINI(AddedRoutes, Added + key + QStringLiteral(".zip"), QString(), reportFile);
}

} // namespace RouteReport
