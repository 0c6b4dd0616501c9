#include "AppFixture.h"

#include "core/app/LibraryArchives.h"
#include "core/app/LoadBlink.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <functional>

namespace {

class LibraryArchivesTest : public AppFixture { };

TEST_F(LibraryArchivesTest, OnlyOrdinaryArchiveFilesCount)
{
    struct Case {
        const char* name;
        QStringList entries; // under routes; a trailing "/" makes a folder
        std::optional<QByteArray> loaded; // [Current] Loaded; nothing: no index
        bool holdsArchive;
        bool loadBlinks;
        bool empty = !holdsArchive; // listed and without an archive
    };
    const Case cases[] = {
        { "empty library", {}, std::nullopt, false, false },
        { "archive, no index", { "Alpine_v2.svz" }, std::nullopt, true, true },
        { "archive in capitals, nothing loaded", { "ALPINE_V2.SVZ" }, "No Data!", true, true },
        { "archive, a route loaded", { "Alpine_v2.svz" }, "Alpine_v2", true, false },
        { "hidden archive only", { ".Alpine_v2.svz" }, "No Data!", false, false },
        { "folder named like an archive", { "Alpine_v2.svz/" }, "No Data!", false, false },
        { "other files only", { "Alpine_v2.svz.part", "Alpine_v2.zip", "hvAlpine_v2.jpg" }, "No Data!", false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(programFile("routes")).removeRecursively();
        QDir().mkpath(programFile("routes"));
        for (const QString& entry : c.entries) {
            entry.endsWith(u'/') ? (void)QDir().mkpath(programFile("routes/" + entry))
                                 : putProgramFile("routes/" + entry, "PK");
        }
        QFile::remove(programFile("resources/Do_Not_Delete!/routes.ini"));
        if (c.loaded)
            putIndex("[Current]\r\nLoaded=" + *c.loaded + "\r\n");
        WinPath::clearCache();

        EXPECT_EQ(LibraryArchives::holdsOne(), c.holdsArchive);
        EXPECT_EQ(LibraryArchives::isEmpty(), c.empty);
        EXPECT_EQ(LoadBlink().wanted(), c.loadBlinks);
    }
}

// A library on a disk that is not mounted, or one the user may not read, may
// hold anything: it is neither full nor empty.
TEST_F(LibraryArchivesTest, ALibraryThatCannotBeListedIsNotEmpty)
{
    QDir(programFile("routes")).removeRecursively();
    ASSERT_TRUE(QFile::link(programFile("unmounted-disk/routes"), programFile("routes")));
    WinPath::clearCache();

    EXPECT_FALSE(LibraryArchives::search().has_value());
    EXPECT_FALSE(LibraryArchives::isEmpty());
    EXPECT_FALSE(LibraryArchives::holdsOne());

    QFile::remove(programFile("routes"));
    WinPath::clearCache();
    EXPECT_TRUE(LibraryArchives::isEmpty()) << "a library folder that is not there holds nothing";
}

// The checker answers 20 times a second from what it read last; every change
// must still reach it at its next tick, also changes made in the same clock
// tick as the read before them.
TEST_F(LibraryArchivesTest, TheLoadBlinkFollowsEveryChangeAtTheNextTick)
{
    QDir().mkpath(programFile("routes"));
    putIndex("[Current]\r\nLoaded=No Data!\r\n");
    const struct {
        const char* label;
        std::function<void()> change;
        bool loadBlinks;
    } steps[] = {
        { "library empty", [] {}, false },
        { "an archive added", [this] { putProgramFile("routes/alpine.svz", "PK"); }, true },
        // In place, as long as "No Data!": only the clock tells the change.
        { "a route loaded", [this] { putIndex("[Current]\r\nLoaded=Alpine_2\r\n"); }, false },
        { "nothing loaded again", [this] { putIndex("[Current]\r\nLoaded=No Data!\r\n"); }, true },
        { "archive hidden",
            [this] { QFile::rename(programFile("routes/alpine.svz"), programFile("routes/.alpine.svz")); },
            false },
        { "index gone", [this] { QFile::remove(programFile("resources/Do_Not_Delete!/routes.ini")); },
            false },
        { "archive back", [this] { putProgramFile("routes/coast.svz", "PK"); }, true },
    };
    for (const bool settled : { false, true }) {
        LoadBlink blink;
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.label) + (settled ? ", after a quiet tick" : ", at once"));
            step.change();
            if (settled)
                QThread::msleep(25);
            EXPECT_EQ(blink.wanted(), step.loadBlinks);
            EXPECT_EQ(blink.wanted(), step.loadBlinks) << "asked again, unchanged";
        }
        QFile::remove(programFile("routes/.alpine.svz"));
        QFile::remove(programFile("routes/coast.svz"));
        putIndex("[Current]\r\nLoaded=No Data!\r\n");
    }
}

} // namespace
