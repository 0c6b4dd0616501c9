/*
 * Checks how a start chooses the simulator folder and what it records: a Path in the settings
 * file's [TrainSim] section is used over the registry value, and the registry value over the
 * standard folder. Each case rebuilds the registry file and settings and resets program state,
 * runs the start, then compares the chosen folder, whether train.exe was found, the rewritten
 * settings and the control that blinks. A second test checks which folder strings count as usable.
 */
#include "AppFixture.h"

#include "core/app/LibraryIndex.h"
#include "core/app/SimulatorFolder.h"
#include "core/app/StartupSequence.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"
#include "support/FlashTarget.h"

#include <QFile>

namespace {

class SimulatorFolderTest : public AppFixture { };

TEST_F(SimulatorFolderTest, SettingsWinThenRegistryThenDefault)
{
    // A second installation on another drive, its train.exe in capitals.
    m_temp.createFile("drive_d/Games/MSTS/TRAIN.EXE", "MZ");
    // Has no train.exe, so a folder taken from here is reported as not found.
    m_temp.createFolder("drive_d/Elsewhere");
    // Lets the D: paths in the cases resolve to this temporary folder.
    WinPath::mapDrive(u'D', m_temp.nativePath("drive_d"));

    struct Case {
        const char* name;
        // An empty string differs from std::nullopt: the first writes an empty value, the second
        // writes none.
        std::optional<QString> registry; // nothing: no value at all
        std::optional<QByteArray> settings;
        QString folder;
        bool found;
    };
    const QString standard = m_simulator.path();
    const Case cases[] = {
        { "registry on another drive", "D:\\Games\\MSTS", std::nullopt, "D:\\Games\\MSTS", true },
        { "empty registry value", "", std::nullopt, standard, true },
        { "no registry value", std::nullopt, std::nullopt, standard, true },
        { "settings without a path", "D:\\Games\\MSTS", QByteArray("[Shortcut]\r\nState=off\r\n"),
            "D:\\Games\\MSTS", true },
        { "settings win over the registry", "D:\\Elsewhere",
            QByteArray("[TrainSim]\r\nPath=D:\\Games\\MSTS\r\nTrain.exe=No\r\n"), "D:\\Games\\MSTS", true },
        { "settings folder without train.exe", standard,
            QByteArray("[TrainSim]\r\nPath=D:\\Elsewhere\r\nTrain.exe=Yes\r\n"), "D:\\Elsewhere", false },
        { "settings hold an empty path", standard, QByteArray("[TrainSim]\r\nPath=\r\nTrain.exe=Yes\r\n"), "",
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewriting the file with bare keys drops the value an earlier case set.
        putProgramFile("registry.ini",
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Olvantis\\Halvetch]\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Olvantis\\Halvetch\\Sorvane]\r\n");
        if (c.registry) {
            Registry::SetKeyValue(Registry::HKEY_LOCAL_MACHINE, SimulatorFolder::RegistryKey,
                SimulatorFolder::RegistryValue, *c.registry, Registry::REG_SZ);
        }
        QFile::remove(programFile("resources/Do_Not_Delete!/hvsv.ini"));
        if (c.settings)
            putProgramFile("resources/Do_Not_Delete!/hvsv.ini", *c.settings);
        addArchive("Alpine_v2"); // so that only a missing simulator makes "options" blink
        ProgramState::reset();

        const StartupOutcome outcome = StartupSequence::run({ LibraryIndex::NoRouteLoaded });

        EXPECT_EQ(ProgramState::current().TrainSimPath, c.folder);
        EXPECT_EQ(outcome.trainExeFound, c.found);
        // The start writes its own [TrainSim] section: one already in the settings is replaced,
        // and other text is kept ahead of it, as in "[Shortcut]\r\nState=off\r\n" followed by Path
        // and Train.exe.
        const QByteArray trainSim = "[TrainSim]\r\nPath=" + c.folder.toUtf8()
            + (c.found ? "\r\nTrain.exe=Yes\r\n" : "\r\nTrain.exe=No\r\n");
        const QByteArray before = c.settings.value_or("");
        EXPECT_EQ(settingsBytes(), before.startsWith("[TrainSim]") ? trainSim : before + trainSim);
        EXPECT_EQ(flashTarget(), c.found ? "down" : "options");
    }
}

// The cases expect "." and ".." to be resolved before the check: "C:\\Games\\MSTS\\.." leaves
// C:\Games and is usable, while "C:\\Program Files\\.." leaves only the root and is not.
TEST(SimulatorFolderRule, OnlyAFolderBelowARootIsUsable)
{
    const std::pair<QString, bool> cases[] = {
        { "C:\\Program Files\\Microsoft Games\\Train Simulator", true },
        { "D:/Games/MSTS", true },
        { "/home/user/msts", true },
        { "", false },
        { "C:", false },
        { "C:\\", false },
        { "\\", false },
        { "Train Simulator", false },
        { "No Data!", false },
        { "C:\\Program Files\\..", false },
        { "C:\\Program Files\\.\\..\\", false },
        { "/home/..", false },
        { "C:\\Program Files\\..\\..\\Games", true },
        { "C:\\Games\\MSTS\\..", true },
    };
    for (const auto& [folder, usable] : cases)
        EXPECT_EQ(SimulatorFolder::isUsable(folder), usable) << folder.toStdString();
}

} // namespace
