// Starts the real executable on a virtual X display against a simulator
// installed in a Wine-style prefix, and checks what its first activation wrote.

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the byte
// comparisons below instead of stopping the test.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program under xvfb-run in a process group of its own, so that the
// display server and the program go down together.
class RunningProgram {
public:
    // setsid() in the child makes xvfb-run the leader of a new process group whose id is its own
    // pid. That lets the destructor's negative-pid kill reach xvfb-run, its X server and the
    // program at once.
    RunningProgram(const QString& executable, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(QStringLiteral("xvfb-run"),
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                executable });
    }
    // Only a group still running is signalled: SIGTERM first, then SIGKILL if it has not ended
    // within 5 s, then a last wait of up to 5 s.
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(-pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(5000))
                ::kill(-pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }
    // No event loop runs here: the waits are what bring QProcess's state up to date.
    bool running() { return m_process.waitForStarted(5000) && !m_process.waitForFinished(0); }
    // The zero-timeout wait lets QProcess read whatever output is pending, with no event loop,
    // before both channels are appended after the exit code.
    QByteArray errors()
    {
        m_process.waitForReadyRead(0);
        return "exit " + QByteArray::number(m_process.exitCode()) + ": " + m_process.readAllStandardOutput()
            + m_process.readAllStandardError();
    }

private:
    QProcess m_process;
};

// Polls every 100 ms until the time is up, then checks once more so a condition that came true
// during the last sleep still counts. With 30000 ms that is about 300 polls plus the final one.
template <class Condition> bool waitFor(Condition condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

TEST(StartupSmoke, FirstStartUnderXvfbSettlesTheSimulatorAndLaysOutTheProgramFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    TempFolder temp;
    SimulatorFixture simulator(temp);
    ProgramFolderFixture program(temp);
    // A relative link from dosdevices/c: to ../drive_c maps drive C: to the prefix's drive_c
    // folder and resolves inside the temporary folder wherever it lies.
    temp.createFolder(QStringLiteral("prefix/dosdevices"));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../drive_c"), temp.nativePath(QStringLiteral("prefix/dosdevices/c:"))));
    const QString executable = program.path() + QStringLiteral("/sorvane");
    // The built executable is copied into the fixture's program folder, and every file checked
    // below is looked for under that folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SORVANE_EXECUTABLE), executable));
    temp.createFolder(QStringLiteral("home"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these two, the program could take the caller's display or a platform forced from
    // outside instead of the one xvfb-run provides.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WINEPREFIX"), temp.nativePath(QStringLiteral("prefix")));
    environment.insert(QStringLiteral("HOME"), temp.nativePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.nativePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), temp.nativePath(QStringLiteral("home/.local/share")));
    // The program and xvfb-run keep their scratch files here and not in /tmp:
    // the process group is ended by a signal, which leaves xvfb-run no time
    // to remove its folder.
    temp.createFolder(QStringLiteral("tmp"));
    environment.insert(QStringLiteral("TMPDIR"), temp.nativePath(QStringLiteral("tmp")));
    temp.createFolder(QStringLiteral("runtime"));
    // The runtime folder gets owner-only permissions, the mode the XDG base directory rules
    // require of XDG_RUNTIME_DIR.
    ASSERT_TRUE(QFile::setPermissions(
        temp.nativePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.nativePath(QStringLiteral("runtime")));

    const QString settingsFolder = program.path() + QStringLiteral("/resources/Do_Not_Delete!");
    const QString lastFolder = program.path() + QStringLiteral("/routes/Saves");
    RunningProgram sorvane(executable, environment);
    // routes.ini and the Saves folder are taken as the signs that the first activation has
    // finished; the program gets up to 30 s to write them.
    const bool settled = waitFor(
        [&] {
            return QFile::exists(settingsFolder + QStringLiteral("/routes.ini")) && QDir(lastFolder).exists();
        },
        30000);
    ASSERT_TRUE(settled) << sorvane.errors().toStdString();
    // A short pause after settling, so a program that exits soon after writing its files is caught
    // by running() rather than passing.
    QThread::msleep(500);
    EXPECT_TRUE(sorvane.running()) << "the program ended on its own: " << sorvane.errors().toStdString();

    // The settings files are compared byte for byte, CRLF line ends included.
    EXPECT_EQ(contents(settingsFolder + QStringLiteral("/hvsv.ini")),
        QByteArray(
            "[TrainSim]\r\nPath=C:\\Program Files\\Microsoft Games\\Train Simulator\r\nTrain.exe=Yes\r\n"));
    EXPECT_EQ(contents(settingsFolder + QStringLiteral("/routes.ini")),
        QByteArray(
            "[Current]\r\nLoaded=No Data!\r\nTemp=No Data!\r\nZIP=You'll have to add some routes!\r\n"));
    // Each folder is checked separately and named in its own failure message.
    for (const char* folder :
        { "original_zips/Installed", "original_zips/Not_Installed", "original_zips/bad_zip_files",
            "downloaded_routes", "routes/terrain_cache", "routes/activities/traffic", "routes/route_pics",
            "resources/Do_Not_Delete!/misc_info/trains", "resources/temp", "resources/ziptemp2" })
        EXPECT_TRUE(QDir(program.path() + u'/' + QLatin1String(folder)).exists()) << folder;
    EXPECT_TRUE(QFile::exists(settingsFolder + QStringLiteral("/current.hvl")));
    EXPECT_TRUE(QFile::exists(program.path() + QStringLiteral("/routes/hvno data!.jpg")));
    EXPECT_TRUE(contents(program.path() + QStringLiteral("/registry.ini")).contains("Associated=sz:\"Yes\""));
}

} // namespace
