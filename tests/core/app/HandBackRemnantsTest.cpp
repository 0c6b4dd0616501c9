#include "AppFixture.h"

#include "core/app/LibraryIndex.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QMap>

// A load killed while it handed a route's games and activities back left,
// beside the library's folder of them, the copy of the slot's folder it was
// building, or the library's own folder it had set aside for that copy. The
// next start settles both: nothing of the user's is lost, and none is left.
namespace {

// The library's games and activities, by their paths below routes/.
using Files = QMap<QString, QByteArray>;

// One line a file, for a failure that shows which.
QStringList lines(const Files& files)
{
    QStringList shown;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        shown.append(file.key() + " = " + QString::fromUtf8(file.value()));
    return shown;
}

const QByteArray Index = "[Current]\r\nLoaded=Alpine\r\n"
                         "[Alpine]\r\nName=Alpine Line\r\n"
                         "[Bravo]\r\nName=Bravo Line\r\n"
                         "[Coastal.replaced]\r\nName=Coastal Line\r\n";

class HandBackRemnantsTest : public AppFixture {
protected:
    void arrange(const Files& files)
    {
        for (const char* folder : { "routes/Saves", "routes/activities" })
            QDir(programFile(folder)).removeRecursively();
        for (auto file = files.cbegin(); file != files.cend(); ++file)
            putProgramFile("routes/" + file.key(), file.value());
        putIndex(Index);
        for (const char* key : { "Alpine", "Bravo", "Coastal.replaced" })
            addArchive(key);
    }

    static void start()
    {
        ProgramState::reset();
        WinPath::clearCache();
        StartupSequence::run({ LibraryIndex::NoRouteLoaded });
    }

    Files library() const
    {
        Files files;
        for (const QString& relative : programFilesBelow({ "routes/Saves", "routes/activities" }))
            files.insert(
                relative.mid(QStringLiteral("routes/").size()), programBytes(relative).value_or("?"));
        return files;
    }

    // Every folder below the two, so that an emptied remnant left shows.
    QStringList folders() const
    {
        QStringList found;
        for (const char* folder : { "Saves", "activities" }) {
            for (const QString& entry : treeOf(programFile(QStringLiteral("routes/") + folder))) {
                if (entry.endsWith(u'/'))
                    found.append(folder + (u'/' + entry));
            }
        }
        return found;
    }
};

// The cases a cut leaves, by where the hand-back stood.
const struct Case {
    const char* name;
    Files before;
    Files after;
} Cases[] = {
    // The library's folder renamed aside, the copy not yet in its place.
    // Coastal.replaced is the saves folder of a route of that key.
    { "swap cut between its two renames",
        { { "Saves/Alpine.replaced/a.sav", "A" }, { "Saves/Alpine.replaced/b.sav", "B" },
            { "Saves/Alpine.returning/a.sav", "A2" }, { "Saves/Alpine.returning/c.sav", "C" },
            { "Saves/Coastal.replaced/k.sav", "K" } },
        { { "Saves/Alpine/a.sav", "A" }, { "Saves/Alpine/b.sav", "B" }, { "Saves/Alpine/a (2).sav", "A2" },
            { "Saves/Alpine/c.sav", "C" }, { "Saves/Coastal.replaced/k.sav", "K" } } },
    { "copy cut before the swap",
        { { "Saves/Alpine/a.sav", "A" }, { "Saves/Alpine/b.sav", "B" },
            { "Saves/Alpine.returning/a.sav", "A" }, { "Saves/Alpine.returning/b.sav", "B2" },
            { "Saves/Alpine.returning/c.sav", "C" } },
        { { "Saves/Alpine/a.sav", "A" }, { "Saves/Alpine/b.sav", "B" }, { "Saves/Alpine/b (2).sav", "B2" },
            { "Saves/Alpine/c.sav", "C" } } },
    { "delete of the set-aside folder cut short",
        { { "activities/paths/Alpine/p.pat", "P2" }, { "activities/paths/Alpine.replaced/p.pat", "P" },
            { "activities/paths/Alpine.replaced/q.pat", "Q" } },
        { { "activities/paths/Alpine/p.pat", "P2" }, { "activities/paths/Alpine/p (2).pat", "P" },
            { "activities/paths/Alpine/q.pat", "Q" } } },
    { "copy for a route the library kept no games of", { { "Saves/Bravo.returning/g.sav", "G" } },
        { { "Saves/Bravo/g.sav", "G" } } },
    { "folder the user keeps among the activities",
        { { "activities/activities/Alpine/n.txt", "N" },
            { "activities/activities/Alpine/Notes/old.txt", "O" },
            { "activities/activities/Alpine.replaced/n.txt", "N" },
            { "activities/activities/Alpine.replaced/Notes/old.txt", "O2" },
            { "activities/activities/Alpine.replaced/Notes/new.txt", "W" },
            { "activities/activities/Alpine.replaced/More/m.txt", "M" } },
        { { "activities/activities/Alpine/n.txt", "N" },
            { "activities/activities/Alpine/Notes/old.txt", "O" },
            { "activities/activities/Alpine/Notes/old (2).txt", "O2" },
            { "activities/activities/Alpine/Notes/new.txt", "W" },
            { "activities/activities/Alpine/More/m.txt", "M" } } },
};

bool isRemnant(const QString& folder)
{
    return (folder.endsWith(".returning/") || folder.endsWith(".replaced/"))
        && !folder.startsWith("Saves/Coastal.replaced/");
}

QStringList remnantsIn(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        if (isRemnant(folder))
            found.append(folder);
    }
    return found;
}

TEST_F(HandBackRemnantsTest, AStartAddsWhatACutHandBackLeftToTheLibrary)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        arrange(c.before);

        start();

        EXPECT_EQ(lines(library()), lines(c.after));
        EXPECT_EQ(remnantsIn(folders()), QStringList());
    }
}

// Every step of the start fails in turn, on one disk and with each folder on
// a disk of its own, where a move copies: what the failing start leaves
// holds every file the cut left, and the next start settles the rest.
TEST_F(HandBackRemnantsTest, AStepThatFailsLeavesTheRestForTheNextStart)
{
    const FileSystem::Operations kinds = FileSystem::AnyOperation | FileSystem::Operation::Sync;
    for (const Case& c : Cases) {
        for (const bool separateDisks : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (separateDisks ? ", folders on disks of their own" : ""));
            const auto startFailingAt = [&](int nth) {
                FileSystem::FailingOperation failing(kinds, nth);
                if (separateDisks)
                    failing.putFoldersOnSeparateDisks();
                start();
                return failing.calls();
            };
            arrange(c.before);
            const int calls = startFailingAt(0);
            ASSERT_EQ(lines(library()), lines(c.after));
            for (int nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE("failing operation " + std::to_string(nth));
                arrange(c.before);
                static_cast<void>(startFailingAt(nth));
                const QList<QByteArray> kept = library().values();
                for (const QByteArray& bytes : c.before)
                    EXPECT_TRUE(kept.contains(bytes)) << bytes.constData();

                start();

                EXPECT_EQ(lines(library()), lines(c.after));
                EXPECT_EQ(remnantsIn(folders()), QStringList());
                if (HasFailure())
                    return;
            }
        }
    }
}

} // namespace
