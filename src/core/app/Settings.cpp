/*
 * Reads and writes hvsv.ini's values one call at a time; every call goes to the file, and nothing
 * is cached.
 */
#include "core/app/Settings.h"

#include "core/app/Layout.h"
#include "core/common/IniFile.h"

namespace {

const QString TrainSim = QStringLiteral("TrainSim");
const QString Path = QStringLiteral("Path");
const QString TrainExe = QStringLiteral("Train.exe");
const QString Shortcut = QStringLiteral("Shortcut");
const QString State = QStringLiteral("State");
const QString Yes = QStringLiteral("Yes");
const QString No = QStringLiteral("No");

} // namespace

namespace Settings {

QString trainSimPath(const QString& defaultValue)
{
    return ReadINI(TrainSim, Path, defaultValue, ProgramFolder::settingsFile());
}

void setTrainSimPath(const QString& folder)
{
    WriteINI(TrainSim, Path, folder, ProgramFolder::settingsFile());
}

QString trainExe()
{
    // "No" as the default makes a missing value count as train.exe missing.
    return ReadINI(TrainSim, TrainExe, No, ProgramFolder::settingsFile());
}

void setTrainExe(bool found)
{
    WriteINI(TrainSim, TrainExe, found ? Yes : No, ProgramFolder::settingsFile());
}

bool trainExeMissing()
{
    // Exact, case-sensitive match, so "no" or "NO" does not count as missing.
    return trainExe() == No;
}

QString shortcutState()
{
    // A missing value reads "on", so the shortcut is wanted until it is switched off.
    return ReadINI(Shortcut, State, QStringLiteral("on"), ProgramFolder::settingsFile());
}

void setShortcutState(bool on)
{
    WriteINI(
        Shortcut, State, on ? QStringLiteral("on") : QStringLiteral("off"), ProgramFolder::settingsFile());
}

} // namespace Settings
