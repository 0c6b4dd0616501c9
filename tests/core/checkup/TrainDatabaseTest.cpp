/*
 * Tests how CreateTrainDatabase fills a TrainDatabase from the engine and wagon files in the
 * simulator's train folders, and the doubles files it writes when a name sits in several folders.
 * build() runs it over a fresh CheckupRun on the fixture's simulator folder and returns the run's
 * trains. key() builds the lookup key from a file and a folder.
 */
#include "support/CheckupTest.h"

#include "core/checkup/CheckupRun.h"
#include "core/checkup/TrainDatabase.h"

#include <QFile>

namespace {

class TrainDatabaseTest : public CheckupTest {
protected:
    TrainDatabase build()
    {
        CheckupRun run(m_bar, m_simulator.path());
        CreateTrainDatabase(run);
        return run.trains;
    }

    static QString key(const char* file, const char* folder)
    {
        return TrainDatabase::key(QString::fromLatin1(file), QString::fromLatin1(folder));
    }
};

TEST_F(TrainDatabaseTest, OnlyEnginesAndWagonsOfFirstLevelFoldersCount)
{
    // Names are folded to lower case: LOCO1.ENG in Stock_A is found as loco1.eng in stock_a. The
    // .sd file, the deeper .eng and the loose .eng count for nothing.
    putStock(QStringLiteral("Stock_A"), QStringLiteral("LOCO1.ENG"));
    putStock(QStringLiteral("Stock_A"), QStringLiteral("coach.wag"));
    putStock(QStringLiteral("Stock_A"), QStringLiteral("DEFAULT.WAG"));
    putStock(QStringLiteral("Stock_A"), QStringLiteral("loco1.sd"));
    putStock(QStringLiteral("Stock_A/Deeper"), QStringLiteral("deep.eng"));
    putSimulatorFile(TrainSet + QStringLiteral("/loose.eng"));

    const TrainDatabase trains = build();

    EXPECT_TRUE(trains.contains(StockType::Engine, key("loco1.eng", "stock_a")));
    EXPECT_TRUE(trains.contains(StockType::Wagon, key("coach.wag", "stock_a")));
    EXPECT_EQ(trains.count(StockType::Engine), 1);
    EXPECT_EQ(trains.count(StockType::Wagon), 1) << "default.wag is no wagon";
    // With no name in two folders, no engine doubles file is written.
    EXPECT_FALSE(workingBytes(QStringLiteral("engdoubles.ini")));
}

TEST_F(TrainDatabaseTest, NameInSeveralFoldersNamesTheLastOneMetInItsDoublesFile)
{
    for (const char* folder : { "a", "B", "c" })
        putStock(QString::fromLatin1(folder), QStringLiteral("loco1.eng"));
    putStock(QStringLiteral("a"), QStringLiteral("loco1.wag"));

    const TrainDatabase trains = build();

    for (const char* folder : { "a", "b", "c" })
        EXPECT_TRUE(trains.contains(StockType::Engine, key("loco1.eng", folder))) << folder;
    // The folders a, B and c are met in that order, so the doubles file names "c", lower-cased.
    EXPECT_EQ(workingBytes(QStringLiteral("engdoubles.ini")), "[loco1.eng]\r\nOtherFolder=\"c\"\r\n");
    EXPECT_FALSE(workingBytes(QStringLiteral("wagdoubles.ini"))) << "engines and wagons are no doubles";
    EXPECT_EQ(trains.otherFolder(StockType::Engine, QStringLiteral("loco1.eng")), "c");
    // A wagon in a single folder answers with that folder, and an unknown name answers "none".
    EXPECT_EQ(trains.otherFolder(StockType::Wagon, QStringLiteral("loco1.wag")), "a");
    EXPECT_EQ(trains.otherFolder(StockType::Wagon, QStringLiteral("ghost.wag")), "none");
}

// A folder linked in under a second name holds its stock under that name as
// well; a link back up the tree ends there.
TEST_F(TrainDatabaseTest, LinkedFolderCountsUnderEachNameAndLoopsEnd)
{
    // The link inside a points back up to the train folder and adds nothing. b is a second name
    // for a, so loco1.eng counts twice, under a and under b.
    putStock(QStringLiteral("a"), QStringLiteral("loco1.eng"));
    ASSERT_TRUE(QFile::link(
        m_simulator.nativePath(TrainSet), m_simulator.nativePath(TrainSet + QStringLiteral("/a/loop"))));
    ASSERT_TRUE(QFile::link(m_simulator.nativePath(TrainSet + QStringLiteral("/a")),
        m_simulator.nativePath(TrainSet + QStringLiteral("/b"))));

    const TrainDatabase trains = build();

    EXPECT_EQ(trains.count(StockType::Engine), 2);
    for (const char* folder : { "a", "b" })
        EXPECT_TRUE(trains.contains(StockType::Engine, key("loco1.eng", folder))) << folder;
}

} // namespace
