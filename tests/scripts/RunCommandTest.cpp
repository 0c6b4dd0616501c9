// The run command's checks before anything is installed or built. The
// scripts run from a copy of the scripts folder in a clone of the test's own,
// where installing the packages and the build are stand-ins that end the run
// with a status of their own: no check installs or builds anything, and a
// check that lets a run through shows as a stand-in reached.

#include "support/FolderFiles.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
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

class Clone {
public:
    Clone()
    {
        const QDir scripts(QStringLiteral(SORVANE_SOURCE_DIR "/scripts"));
        m_temp.createFolder(QStringLiteral("clone/scripts"));
        for (const QString& name : scripts.entryList({ QStringLiteral("*.sh") }, QDir::Files))
            putScript(QStringLiteral("scripts/") + name, readAll(scripts.filePath(name)));
        for (const char* standIn : { "scripts/install-packages.sh", "scripts/setup.sh" })
            putScript(QLatin1String(standIn),
                "#!/bin/sh\necho \"stand-in for $0 reached\"\nexit " + QByteArray::number(StandInStatus)
                    + "\n");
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

    // scripts/run.sh as run from a terminal of an X session, as the test's
    // user, with its home in the clone.
    Outcome run(const Settings& settings = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "SORVANE_HOME", "WINEPREFIX", "WAYLAND_DISPLAY", "SUDO_USER", "SUDO_UID",
                 "SUDO_GID", "SUDO_COMMAND" })
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        for (const auto& [name, value] : settings) {
            if (value)
                environment.insert(name, QString(*value).replace(QStringLiteral("{clone}"), path()));
            else
                environment.remove(name);
        }
        QProcess script;
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), { path(QStringLiteral("scripts/run.sh")) });
        if (!script.waitForFinished(60000)) {
            script.kill();
            script.waitForFinished();
        }
        return { script.exitStatus(), script.exitCode(), QString::fromUtf8(script.readAll()) };
    }

private:
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempFolder m_temp;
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
    };
    const std::nullopt_t unset = std::nullopt;
    const Case cases[] = {
        { "no display", { { "DISPLAY", unset } }, "No display found", false, nullptr },
        { "a Wayland display alone", { { "DISPLAY", unset }, { "WAYLAND_DISPLAY", "wayland-0" } },
            "stand-in for scripts/setup.sh", true, "home/Sorvane" },
        { "the default program folder", {}, "stand-in for scripts/setup.sh", true, "home/Sorvane" },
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

        const Outcome outcome = clone.run(c.settings);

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
// left as it was.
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
        EXPECT_EQ(filesBelow(clone.path(Program)), earlier);
        EXPECT_EQ(outcome.output.contains(QStringLiteral("you may delete build/program")), c.copied)
            << outcome.output.toStdString();
        EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList { QStringLiteral("Sorvane") });
    }
}

TEST(RunCommandTest, CopiesTheEarlierLibraryOnlyIntoAProgramFolderNotThereYet)
{
    Clone clone;
    clone.put(Program + QStringLiteral("/routes/Alpine.svz"), "archive");
    ASSERT_EQ(clone.run().status, StandInStatus);
    const QString folder = clone.path(QStringLiteral("home/Sorvane"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/routes/Alpine.svz"))); // removed in the program
    clone.put(Program + QStringLiteral("/routes/Beta.svz"), "archive");

    const Outcome again = clone.run();

    EXPECT_EQ(again.status, StandInStatus) << again.output.toStdString();
    EXPECT_EQ(filesBelow(folder), Files());
    EXPECT_FALSE(again.output.contains(QStringLiteral("build/program"))) << again.output.toStdString();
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
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Nothing was changed in build/program")));
        EXPECT_EQ(namesIn(clone.path(QStringLiteral("home"))), QStringList());
        EXPECT_EQ(filesBelow(clone.path(Program)), earlier);
    }
}

} // namespace
