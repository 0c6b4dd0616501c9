/*
 * Checks, case by case, which contents of the routes folder make libraryHoldsArchive true. The
 * table expects loadBlinkWanted only where an archive is present and no route is loaded, that is
 * where the index is absent or names "No Data!".
 */
#include "AppFixture.h"

#include "core/app/LibraryArchives.h"
#include "core/app/LoadBlink.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>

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
        // Each case starts from an emptied routes folder and no index, so nothing carries over
        // from the previous case.
        QDir(programFile("routes")).removeRecursively();
        QDir().mkpath(programFile("routes"));
        for (const QString& entry : c.entries) {
            // An entry ending in "/" becomes a folder, so a folder named like an archive can be
            // tested.
            entry.endsWith(u'/') ? (void)QDir().mkpath(programFile("routes/" + entry))
                                 : putProgramFile("routes/" + entry, "PK");
        }
        QFile::remove(programFile("resources/Do_Not_Delete!/routes.ini"));
        if (c.loaded)
            putIndex("[Current]\r\nLoaded=" + *c.loaded + "\r\n");
        // WinPath's cache is cleared so that the checks see the files exactly as they were just
        // arranged.
        WinPath::clearCache();

        EXPECT_EQ(libraryHoldsArchive(), c.holdsArchive);
        EXPECT_EQ(loadBlinkWanted(), c.loadBlinks);
    }
}

} // namespace
