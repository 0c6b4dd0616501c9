// The run command's checks before anything is installed or built. The
// scripts run from a copy of the scripts folder in a clone of the test's own,
// where installing the packages and the build are stand-ins that end the run
// with a status of their own: no check installs or builds anything, and a
// check that lets a run through shows as a stand-in reached. Each run has a
// display that answers, unless it says otherwise.

#include "DisplayStandIn.h"

#include "support/FolderFiles.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int StandInStatus = 97;
const QString Program = QStringLiteral("build/program");

// Variables set for a run, or removed where there is no value. "{clone}"
// in a value stands for the clone's folder.
using Settings = std::vector<std::pair<QString, std::optional<QString>>>;

using Files = QMap<QString, QByteArray>;

struct Outcome {
    QProcess::ExitStatus exitStatus;
    int status;
    QString output; // standard output and error, in the order written
};

// What of the run stands in: the packages' install and the build, or the
// packages' install alone, which then lets the build go on.
enum class StandIns { InstallAndBuild, Install };

class Clone {
public:
    explicit Clone(StandIns standIns = StandIns::InstallAndBuild)
    {
        const QDir scripts(QStringLiteral(SORVANE_SOURCE_DIR "/scripts"));
        m_temp.createFolder(QStringLiteral("clone/scripts"));
        for (const QString& name : scripts.entryList({ QStringLiteral("*.sh") }, QDir::Files))
            putScript(QStringLiteral("scripts/") + name, readAll(scripts.filePath(name)));
        const QByteArray reached = "#!/bin/sh\necho \"stand-in for $0 reached\"\nexit ";
        putScript(QStringLiteral("scripts/install-packages.sh"),
            reached + (standIns == StandIns::Install ? "0" : QByteArray::number(StandInStatus)) + "\n");
        if (standIns == StandIns::InstallAndBuild)
            putScript(QStringLiteral("scripts/setup.sh"), reached + QByteArray::number(StandInStatus) + "\n");
        m_temp.createFolder(QStringLiteral("clone/home"));
    }

    QString path(const QString& relative = {}) const
    {
        return m_temp.nativePath(
            relative.isEmpty() ? QStringLiteral("clone") : QStringLiteral("clone/") + relative);
    }
    void put(const QString& relative, const QByteArray& bytes = "x") const
    {
        m_temp.createFile(QStringLiteral("clone/") + relative, bytes);
    }
    void putScript(const QString& relative, const QByteArray& text) const
    {
        put(relative, text);
        QFile::setPermissions(path(relative), QFile::permissions(path(relative)) | QFile::ExeOwner);
    }

    // The script, scripts/run.sh unless named, as typed in a folder of the
    // clone (its home unless named) in a terminal of an X session, as the
    // test's user, with the home in the clone.
    Outcome run(const Settings& settings = {}, const QString& typedIn = QStringLiteral("home"),
        const QString& script = QStringLiteral("scripts/run.sh")) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "SORVANE_HOME", "WINEPREFIX", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                 "SUDO_USER", "SUDO_UID", "SUDO_GID", "SUDO_COMMAND" })
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("DISPLAY"), m_display.name());
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        for (const auto& [name, value] : settings) {
            if (value)
                environment.insert(name, QString(*value).replace(QStringLiteral("{clone}"), path()));
            else
                environment.remove(name);
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(path(typedIn));
        process.start(QStringLiteral("bash"), { path(script) });
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        return { process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAll()) };
    }

private:
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempFolder m_temp;
    DisplayStandIn m_display = DisplayStandIn::local(DisplayStandIn::Answers::Yes);
};

// The names in a folder, hidden ones too.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(RunCommandTest, SaysWhatStopsItBeforeAnythingIsBuilt)
{
    struct Case {
        const char* name;
        Settings settings;
        const char* said; // in the output
        bool built; // the run went on to the build
        const char* folderMade; // relative to the clone
        const char* typedIn = "home"; // relative to the clone
    };
    const std::nullopt_t unset = std::nullopt;
    const Case cases[] = {
        { "no display", { { "DISPLAY", unset } }, "No display found", false, nullptr },
        { "the default program folder", {}, "stand-in for scripts/setup.sh", true, "home/Sorvane" },
        { "a folder named from where the command was typed", { { "SORVANE_HOME", "MyRoutes" } },
            "stand-in for scripts/setup.sh", true, "home/MyRoutes" },
        { "a folder made below the home", { { "SORVANE_HOME", "{clone}/home/Trains/Sorvane" } },
            "stand-in for scripts/setup.sh", true, "home/Trains/Sorvane" },
        { "a folder that cannot be made", { { "SORVANE_HOME", "/proc/Sorvane" } },
            "The program folder /proc/Sorvane cannot be made or written to", false, nullptr },
        { "a folder that cannot be written to", { { "SORVANE_HOME", "/proc" } },
            "The program folder /proc cannot be made or written to", false, nullptr },
        { "a file where the folder would be", { { "SORVANE_HOME", "{clone}/home/taken" } },
            "/home/taken cannot be made or written to", false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clone clone;
        clone.put(QStringLiteral("home/taken"));

        const Outcome outcome = clone.run(c.settings, QLatin1String(c.typedIn));

        ASSERT_EQ(outcome.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(outcome.status, c.built ? StandInStatus : 1) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QLatin1String(c.said))) << outcome.output.toStdString();
        if (c.folderMade) {
            EXPECT_TRUE(QFileInfo(clone.path(QLatin1String(c.folderMade))).isDir());
            EXPECT_EQ(namesIn(clone.path(QLatin1String(c.folderMade))), QStringList());
        } else {
            EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList { QStringLiteral("taken") });
        }
    }
}

// A display is reached as the program would reach it, before anything is
// installed or built: one that answers lets the run through, one where
// nothing answers is named, and the run ends there.
TEST(RunCommandTest, ReachesTheDisplayBeforeAnythingIsBuilt)
{
    using Answers = DisplayStandIn::Answers;
    enum class Kind { Local, OverTcp, WaylandByName, WaylandByPath };
    struct Case {
        const char* name;
        Kind kind;
        const char* prefix = ""; // before the display's own name
        const char* suffix = ""; // after it
    };
    const Case cases[] = {
        { "a local display", Kind::Local },
        { "a screen of a local display", Kind::Local, "", ".0" },
        { "a local display named with its socket", Kind::Local, "unix" },
        { "a display on a host", Kind::OverTcp },
        { "a Wayland display alone", Kind::WaylandByName },
        { "a Wayland display by its path", Kind::WaylandByPath },
    };
    for (const Case& c : cases) {
        for (const Answers answers : { Answers::Yes, Answers::No }) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(answers == Answers::Yes ? "answering" : "not answering");
            Clone clone;
            const bool wayland = c.kind == Kind::WaylandByName || c.kind == Kind::WaylandByPath;
            const QString runtime = clone.path(QStringLiteral("runtime"));
            ASSERT_TRUE(QDir().mkpath(runtime));
            const DisplayStandIn display = c.kind == Kind::Local ? DisplayStandIn::local(answers)
                : c.kind == Kind::OverTcp
                ? DisplayStandIn::overTcp(answers)
                : DisplayStandIn::wayland(runtime + QStringLiteral("/wayland-0"), answers);
            const QString name = QLatin1String(c.prefix)
                + (c.kind == Kind::WaylandByName ? QStringLiteral("wayland-0") : display.name())
                + QLatin1String(c.suffix);
            const Settings settings = wayland ? Settings { { QStringLiteral("DISPLAY"), std::nullopt },
                { QStringLiteral("WAYLAND_DISPLAY"), name }, { QStringLiteral("XDG_RUNTIME_DIR"), runtime } }
                                              : Settings { { QStringLiteral("DISPLAY"), name } };

            const Outcome outcome = clone.run(settings);

            if (answers == Answers::Yes) {
                EXPECT_EQ(outcome.status, StandInStatus) << outcome.output.toStdString();
                EXPECT_EQ(
                    namesIn(clone.path(QStringLiteral("home"))), QStringList { QStringLiteral("Sorvane") });
            } else {
                EXPECT_EQ(outcome.status, 1) << outcome.output.toStdString();
                EXPECT_TRUE(outcome.output.contains(
                    QStringLiteral("display ") + name + QStringLiteral(" cannot be reached")))
                    << outcome.output.toStdString();
                EXPECT_EQ(outcome.output.count(u'\n'), 1) << "one line: " << outcome.output.toStdString();
                EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList());
            }
        }
    }
}

// sudo clears the environment but for a few variables, and the run goes on as
// the user who called it; the folders that run will use are said first.
TEST(RunCommandTest, ThroughSudoSaysWhichFoldersAreUsedBeforeInstalling)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the run takes the way through sudo only as root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QString home = QString::fromLocal8Bit(nobody->pw_dir);

    struct Case {
        const char* name;
        Settings settings;
        QString said;
        bool toldHowToKeepTheirOwn;
    };
    const Case cases[] = {
        { "both cleared", {},
            QStringLiteral("Sorvane uses the program folder ") + home
                + QStringLiteral("/Sorvane and the Wine prefix ") + home + QStringLiteral("/.wine."),
            true },
        { "both kept", { { "SORVANE_HOME", "/data/Sorvane" }, { "WINEPREFIX", "/data/wine" } },
            QStringLiteral("Sorvane uses the program folder /data/Sorvane and the Wine prefix /data/wine."),
            false },
        { "the prefix kept", { { "WINEPREFIX", "/data/wine" } },
            QStringLiteral("Sorvane uses the program folder ") + home
                + QStringLiteral("/Sorvane and the Wine prefix /data/wine."),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clone clone;
        Settings settings = c.settings;
        settings.emplace_back(QStringLiteral("SUDO_USER"), QStringLiteral("nobody"));

        const Outcome outcome = clone.run(settings);

        EXPECT_EQ(outcome.status, StandInStatus) << outcome.output.toStdString();
        const qsizetype said = outcome.output.indexOf(c.said);
        EXPECT_NE(said, -1) << outcome.output.toStdString();
        EXPECT_LT(said, outcome.output.indexOf(QStringLiteral("stand-in for scripts/install-packages.sh")));
        EXPECT_EQ(outcome.output.contains(QStringLiteral("sudo --preserve-env=WINEPREFIX,SORVANE_HOME")),
            c.toldHowToKeepTheirOwn)
            << outcome.output.toStdString();
    }
}

const QString Index = QStringLiteral("resources/Do_Not_Delete!/routes.ini");

// The earlier run command ran the program from build/program. A new program
// folder starts as a copy of it when it holds a library, and build/program is
// left as it was, but for the record of the copy, which names the folder.
TEST(RunCommandTest, BringsAlongTheLibraryTheEarlierRunCommandKeptInTheBuild)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files; // in build/program
        bool copied;
    };
    const Case cases[] = {
        { "a library",
            { { "sorvane", "program" }, { "routes/Alpine.svz", "archive" },
                { "routes/hvAlpine.jpg", "picture" }, { "routes/Saves/Alpine/Drive.sav", "saved game" },
                { Index,
                    "[Current]\r\nZip=Alpine\r\nTemp=Alpine Pass\r\n[Alpine]\r\nName=Alpine Pass\r\n"
                    "[Alpine Pass]\r\nZip=Alpine\r\n" },
                { "resources/Do_Not_Delete!/hvsv.ini", "[TrainSim]\r\nTrain.exe=Yes\r\n" },
                { "downloaded_routes/.hidden", "" } },
            true },
        { "archives in a library folder spelt otherwise", { { "Routes/Alpine.SVZ", "archive" } }, true },
        { "routes in the index alone",
            { { Index, "[Current]\r\nZip=Alpine\r\n[Alpine]\r\nName=Alpine\r\n" } }, true },
        { "an index without routes",
            { { Index, "[Current]\r\nLoaded=No Data!\r\n[Versions]\r\n" }, { "routes/terrain_cache/x", "" } },
            false },
        { "no program folder in the build", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clone clone;
        for (const auto& [file, bytes] : c.files)
            clone.put(Program + u'/' + file, bytes);
        const QString folder = clone.path(QStringLiteral("home/Sorvane"));
        const Files earlier = filesBelow(clone.path(Program));

        const Outcome outcome = clone.run();

        EXPECT_EQ(outcome.status, StandInStatus) << outcome.output.toStdString();
        EXPECT_EQ(filesBelow(folder), c.copied ? earlier : Files());
        Files afterwards = filesBelow(clone.path(Program));
        EXPECT_EQ(
            afterwards.take(QStringLiteral("library-carried-over.txt")).contains(folder.toUtf8()), c.copied);
        EXPECT_EQ(afterwards, earlier);
        EXPECT_EQ(outcome.output.contains(QStringLiteral("you may delete ") + clone.path(Program)), c.copied)
            << outcome.output.toStdString();
        EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList { QStringLiteral("Sorvane") });
    }
}

// The library is carried over once: neither the program folder it went into
// nor a program folder made later (for another Wine prefix) gets it again.
TEST(RunCommandTest, CarriesTheEarlierLibraryOverIntoOneProgramFolderOnly)
{
    Clone clone;
    clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
    ASSERT_EQ(clone.run().status, StandInStatus);
    const QString folder = clone.path(QStringLiteral("home/Sorvane"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/routes/Alpine.svz"))); // removed in the program
    clone.put(Program + QStringLiteral("/routes/Beta.svz"), "archive");

    const Outcome again = clone.run();
    const Outcome another = clone.run({ { "SORVANE_HOME", "{clone}/home/Second/Sorvane" } });

    for (const Outcome& outcome : { again, another }) {
        EXPECT_EQ(outcome.status, StandInStatus) << outcome.output.toStdString();
        EXPECT_FALSE(outcome.output.contains(QStringLiteral("build/program")))
            << outcome.output.toStdString();
    }
    EXPECT_EQ(filesBelow(folder), Files());
    EXPECT_TRUE(QFileInfo(clone.path(QStringLiteral("home/Second/Sorvane"))).isDir());
    EXPECT_EQ(filesBelow(clone.path(QStringLiteral("home/Second/Sorvane"))), Files());
}

// A program folder made before the carry-over never got the library: each
// run says so in one line, naming both folders, until build/program holds
// no library any more.
TEST(RunCommandTest, SaysOnEachRunThatTheEarlierLibraryIsNotInUse)
{
    Clone clone;
    clone.put(QStringLiteral("home/Sorvane/registry.ini"), "[HKEY_LOCAL_MACHINE]\r\n");
    clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
    const QString folder = clone.path(QStringLiteral("home/Sorvane"));
    const Files earlier = filesBelow(clone.path(Program));
    const Files own = filesBelow(folder);

    for (const Outcome& outcome : { clone.run(), clone.run() }) {
        EXPECT_EQ(outcome.status, StandInStatus) << outcome.output.toStdString();
        const QStringList said = outcome.output.split(u'\n').filter(QStringLiteral("is not in use"));
        ASSERT_EQ(said.size(), 1) << outcome.output.toStdString();
        EXPECT_TRUE(said[0].contains(clone.path(Program))) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(folder)) << said[0].toStdString();
    }
    EXPECT_EQ(filesBelow(folder), own);
    EXPECT_EQ(filesBelow(clone.path(Program)), earlier);

    ASSERT_TRUE(QFile::remove(clone.path(Program + QStringLiteral("/routes/Alpine.svz"))));
    const Outcome without = clone.run();
    EXPECT_FALSE(without.output.contains(QStringLiteral("build/program"))) << without.output.toStdString();
}

// A cp that copies and then kills the script that ran it, as a user who
// stops that script alone does, and goes on with the given lines. It leaves
// its process id in the clone's cp.pid.
void putCopyThatKillsItsRun(const Clone& clone, const QByteArray& then = {})
{
    clone.putScript(QStringLiteral("bin/cp"),
        "#!/bin/sh\necho $$ >\"$(dirname \"$0\")/../cp.pid\"\n/bin/cp \"$@\" || exit\nkill -9 $PPID\n"
            + then);
}

// Waits until that cp has ended, and with it every file it held open. It is
// none of the test's children, so its end is awaited through a process
// handle.
void waitUntilTheCopyEnded(const Clone& clone)
{
    QFile record(clone.path(QStringLiteral("cp.pid")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // Through the system call: Debian 12's <sys/pidfd.h> cannot be linked
    // from C++ (its declarations lack C linkage).
    const auto handle = static_cast<int>(::syscall(SYS_pidfd_open, record.readAll().trimmed().toInt(), 0));
    if (handle < 0)
        return; // it has ended and been reaped
    pollfd ended { handle, POLLIN, 0 };
    EXPECT_EQ(::poll(&ended, 1, -1), 1);
    ::close(handle);
}

// A run killed while it copies leaves its unfinished copy under a name of its
// own beside the program folder; the next run removes it and copies anew.
TEST(RunCommandTest, RemovesTheCopyAKilledRunLeft)
{
    Clone clone;
    clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
    clone.put(Program + QStringLiteral("/routes/Saves/Alpine/Drive.sav"), "saved game");
    const Files earlier = filesBelow(clone.path(Program));
    putCopyThatKillsItsRun(clone);

    const Outcome killed = clone.run({ { "PATH", "{clone}/bin:" + qEnvironmentVariable("PATH") } });
    ASSERT_NE(killed.status, StandInStatus) << killed.output.toStdString();
    ASSERT_EQ(namesIn(clone.path(QStringLiteral("home"))).size(), 1) << "the unfinished copy";
    waitUntilTheCopyEnded(clone);

    const Outcome next = clone.run();

    EXPECT_EQ(next.status, StandInStatus) << next.output.toStdString();
    EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList { QStringLiteral("Sorvane") });
    EXPECT_EQ(filesBelow(clone.path(QStringLiteral("home/Sorvane"))), earlier);
}

// The copy goes on when its run alone is killed. A run meanwhile says that it
// is still under way and leaves it alone; once it has ended, the next run
// removes what it left and copies anew.
TEST(RunCommandTest, SaysACopyGoingOnAfterItsRunWasKilledIsStillUnderWay)
{
    Clone clone;
    clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
    const Files earlier = filesBelow(clone.path(Program));
    // The copy goes on until the test closes its end of this pipe.
    const QString go = clone.path(QStringLiteral("go"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(go).constData(), 0600), 0);
    int held = ::open(QFile::encodeName(go).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    putCopyThatKillsItsRun(clone, "read line <\"$(dirname \"$0\")/../go\"\n");
    const QString home = clone.path(QStringLiteral("home"));

    const Outcome killed = clone.run({ { "PATH", "{clone}/bin:" + qEnvironmentVariable("PATH") } });
    const QStringList unfinished = namesIn(home);
    const Outcome meanwhile = clone.run();
    const Files copied = unfinished.size() == 1 ? filesBelow(home + u'/' + unfinished[0]) : Files();
    ::close(held);
    waitUntilTheCopyEnded(clone);

    EXPECT_NE(killed.status, StandInStatus) << killed.output.toStdString();
    ASSERT_EQ(unfinished.size(), 1) << "the copy under way";
    EXPECT_EQ(meanwhile.status, 1) << meanwhile.output.toStdString();
    EXPECT_TRUE(meanwhile.output.contains(
        QStringLiteral(
            "is still being copied by an earlier run (the copy goes on when the run itself is stopped), "
            "so the program folder ")
        + home + QStringLiteral("/Sorvane is not made yet")))
        << meanwhile.output.toStdString();
    EXPECT_FALSE(meanwhile.output.contains(QStringLiteral("cannot be made")))
        << meanwhile.output.toStdString();
    EXPECT_EQ(copied, earlier) << "the copy under way is left alone";

    const Outcome next = clone.run();
    EXPECT_EQ(next.status, StandInStatus) << next.output.toStdString();
    EXPECT_EQ(namesIn(home), QStringList { QStringLiteral("Sorvane") });
    EXPECT_EQ(filesBelow(home + QStringLiteral("/Sorvane")), earlier);
}

// A copy that fails, or that does not match build/program, makes no program
// folder, leaves nothing beside it and says why.
TEST(RunCommandTest, ACopyOfTheEarlierLibraryThatFailsIsSaidAndLeavesNothing)
{
    struct Case {
        const char* name;
        QByteArray copy; // the cp the script finds first
        const char* said;
    };
    const Case cases[] = {
        { "the copy fails", "exit 1", "(the copy failed)" },
        { "a file goes missing",
            "/bin/cp \"$@\" || exit\nfor last; do :; done\nrm \"$last/routes/Alpine.svz\"",
            "(the copy differs from it)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clone clone;
        clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
        clone.put(Program + u'/' + Index, "[Current]\r\nZip=Alpine\r\n[Alpine]\r\nName=Alpine\r\n");
        clone.putScript(QStringLiteral("bin/cp"), "#!/bin/sh\n" + c.copy + "\n");
        const Files earlier = filesBelow(clone.path(Program));

        const Outcome outcome = clone.run({ { "PATH", "{clone}/bin:" + qEnvironmentVariable("PATH") } });

        EXPECT_EQ(outcome.status, 1) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QLatin1String(c.said))) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Nothing was changed in ") + clone.path(Program)));
        EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList());
        EXPECT_EQ(filesBelow(clone.path(Program)), earlier);
    }
}

// The build says it is building at its first step that compiles or links, so
// that a run with nothing to build starts at once in silence; its output is
// in build/build.log either way, and shown when it fails. The build stands
// in as a cmake that writes the given output and ends with the given status.
TEST(RunCommandTest, SaysItIsBuildingOnlyWhenSomethingIsBuilt)
{
    Clone clone(StandIns::Install);
    clone.put(QStringLiteral("build/CMakeCache.txt"), "configured");
    const QString said = QStringLiteral("Building (a first build takes several minutes");
    // Runs one after another, as a user makes them.
    struct Step {
        const char* name;
        QByteArray output;
        int status;
        bool saidBuilding;
    };
    const Step steps[] = {
        { "a first build", "[  4%] Building CXX object src/main.cpp.o\n[100%] Built target sorvane\n", 0,
            true },
        { "nothing to build",
            "[  4%] Built target sorvane_core\n[ 50%] Laying out the program folder\n[100%] Built target "
            "sorvane\n",
            0, false },
        { "a link alone", "[100%] Linking CXX executable program/sorvane\n", 0, true },
        { "a compile that fails", "[  4%] Building CXX object src/main.cpp.o\nmain.cpp:1: error: no\n", 2,
            true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clone.put(QStringLiteral("build-output"), step.output);
        clone.putScript(QStringLiteral("bin/cmake"),
            "#!/bin/sh\ncat \"$(dirname \"$0\")/../build-output\"\nexit " + QByteArray::number(step.status)
                + "\n");

        const Outcome outcome = clone.run({ { "PATH", "{clone}/bin:" + qEnvironmentVariable("PATH") } },
            QStringLiteral("home"), QStringLiteral("scripts/setup.sh"));

        EXPECT_EQ(outcome.status, step.status == 0 ? 0 : 1) << outcome.output.toStdString();
        EXPECT_EQ(outcome.output.count(said), step.saidBuilding ? 1 : 0) << outcome.output.toStdString();
        EXPECT_EQ(outcome.output.contains(QStringLiteral("error: no")), step.status != 0)
            << outcome.output.toStdString();
        EXPECT_EQ(
            filesBelow(clone.path(QStringLiteral("build"))).value(QStringLiteral("build.log")), step.output);
    }
}

} // namespace
