/*
 * Tests how a checkup pass copes when its inputs or the file system fail: a simulator that cannot
 * be found, an unusable train set, unreadable consists and route files, linked folders that loop
 * back, and renames, folder creation or writes that fail through FailingOperation. Each test
 * builds a simulator tree with the CheckupTest helpers and runs the pass through runCheckup or
 * CheckupPass::run. It then checks the outcome, the bar's caption and colour, which folder each
 * consist lies in, the results text and what CheckupReport::ShowCheckupReport makes of them. Each
 * FailingOperation sits in its own block around the run alone, and the checks come after that
 * block.
 */
#include "support/CheckupTest.h"

#include "core/checkup/CheckupReport.h"
#include "core/checkup/ConsistParking.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using FileSystem::FailingOperation;
using FileSystem::Operation;
using StockTexts::Piece;

// Builds a consist's UTF-16 bytes for trainName with the given engines and no wagons, in the form
// putConsist and putSetAside take.
QByteArray consist(const char* trainName, const QList<Piece>& engines)
{
    return StockTexts::utf16(StockTexts::consist(QString::fromLatin1(trainName), engines, {}));
}

class CheckupFailuresTest : public CheckupTest {
protected:
    // Every consist file's bytes in the consists and set-aside folders.
    QSet<QByteArray> consistContents() const
    {
        QSet<QByteArray> contents;
        // EarlierCopies is walked too, so a version displaced there still counts as kept when
        // tests compare contents before and after a run.
        for (const QString& folder : { Consists, SetAside, EarlierCopies }) {
            // A file that cannot be read adds an empty QByteArray, so all such files fold into one
            // element of the set.
            for (const QString& name : simulatorNames(folder))
                contents.insert(simulatorBytes(folder + u'/' + name).value_or(QByteArray()));
        }
        return contents;
    }

    // A file that no one, root included, can read: a socket.
    void putUnreadable(const QString& relativeOnDisk) const
    {
        const QByteArray path = QFile::encodeName(m_simulator.nativePath(relativeOnDisk));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Strictly less than: the zero-initialised address keeps at least one zero byte after the
        // copied path, so sun_path stays terminated.
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // bind makes the socket file on disk, and the file stays after the descriptor is closed;
        // it is neither a regular file nor readable.
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
};

// Three settings must each end in SimulatorNotFound: a path that does not exist, the real path
// with Train.exe=No, and no settings at all.
TEST_F(CheckupFailuresTest, SimulatorNotFoundLeavesNoResultsAndSaysGoToOptions)
{
    for (const QByteArray& settings : { QByteArray("[TrainSim]\r\nPath=C:\\Nowhere\r\nTrain.exe=Yes\r\n"),
             "[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=No\r\n", QByteArray() }) {
        putSettings(settings);
        // Results left by an earlier run are put in place first; after the failed run they must be
        // gone and the report must find no results.
        putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini"), "[old]");
        putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/packedup.log"), "old");
        BarRecorder bar;
        int messages = 0;
        CheckupPass::View view;
        // The view's callback counts messages, so the test can require exactly one per run.
        view.simulatorNotFound = [&messages] { ++messages; };

        EXPECT_EQ(CheckupPass::run(bar, view).outcome, CheckupPass::Outcome::SimulatorNotFound)
            << settings.data();

        EXPECT_EQ(messages, 1);
        EXPECT_EQ(bar.colour, BarColor::Red);
        EXPECT_EQ(bar.caption(), "Go to Options...");
        EXPECT_EQ(bar.value(), 100);
        EXPECT_FALSE(workingBytes(QStringLiteral("finalreport.ini")));
        EXPECT_FALSE(workingBytes(QStringLiteral("packedup.log")));
        EXPECT_EQ(CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome,
            CheckupReport::Outcome::NoResults);
    }
}

// An empty, missing or unreadable train set must not read as "every engine
// is missing", and the report says which it was.
TEST_F(CheckupFailuresTest, UnusableTrainSetSetsNothingAsideAndSaysWhy)
{
    putConsist(QStringLiteral("Acela.con"), consist("Acela", { { "AcelaPowerCar", "Acela" } }));
    putActivity(QStringLiteral("USA1"), QStringLiteral("run.act"),
        StockTexts::utf16(
            StockTexts::activity(QStringLiteral("Run"), QString(), {}, { { "AcelaPowerCar", "Acela" } })));
    const struct {
        const char* trainSet; // what lies at TRAINS/TRAINSET
        const char* condition;
        const char* reportText;
    } cases[] = {
        { "an empty folder", "empty", "The train set (Trains\\TrainSet) holds no engine or wagon" },
        { "nothing", "missing", "The train set (Trains\\TrainSet) was not found" },
        { "a file", "unreadable", "The train set (Trains\\TrainSet) could not be read" },
    };
    // The same tree serves all three cases; Acela.con names an engine absent from every one of
    // them.
    for (const auto& c : cases) {
        // Clears what the last case left, so the "nothing" case really has no train set.
        ASSERT_TRUE(QDir(m_simulator.nativePath(TrainSet)).removeRecursively());
        // Comparing with a string_view compares the text, not the pointer.
        if (c.condition == std::string_view("empty"))
            ASSERT_TRUE(QDir().mkpath(m_simulator.nativePath(TrainSet)));
        else if (c.condition == std::string_view("unreadable"))
            putSimulatorFile(TrainSet);

        EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished) << c.trainSet;

        // Acela.con stays in the consists folder even though its engine is nowhere to be found.
        EXPECT_EQ(simulatorNames(Consists), QStringList { "Acela.con" }) << c.trainSet;
        // The activity and its missing service are still recorded; the SET line carries the
        // condition word of the case.
        EXPECT_EQ(results(),
            resultsWith("ACT:Usa1][ \"Run\"=run.act\r\n", {}, "SRVACT:Usa1][.srv MISSING: \"Run\"=\r\n",
                "SET:Trains\\TrainSet=" + QByteArray(c.condition) + "\r\n"))
            << c.trainSet;
        ASSERT_EQ(CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome,
            CheckupReport::Outcome::Written);
        EXPECT_TRUE(programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html"))
                        ->contains(c.reportText))
            << c.trainSet;
    }
}

// One socket that cannot be read is counted and left in place, while Missing.con, whose SD40 is
// absent, is still set aside.
TEST_F(CheckupFailuresTest, UnreadableConsistIsLeftAloneAndTheRunGoesOn)
{
    putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
    putUnreadable(Consists + QStringLiteral("/Locked.con"));
    putConsist(QStringLiteral("Missing.con"), consist("Missing", { { "SD40", "SD40" } }));

    const CheckupPass::Result result = runCheckup();

    EXPECT_EQ(result.outcome, CheckupPass::Outcome::FinishedWithProblems);
    EXPECT_EQ(m_bar.colour, BarColor::Red);
    EXPECT_EQ(result.caption, "Finished, but 1 file could not be read.");
    EXPECT_TRUE(simulatorHas(Consists + QStringLiteral("/Locked.con")));
    EXPECT_EQ(simulatorNames(SetAside), QStringList { "Missing.con" });
}

// A route linked in from elsewhere is checked; a link back up into the
// folders being walked ends there, so every loop ends.
TEST_F(CheckupFailuresTest, LinkedFoldersAreWalkedAndLoopsEnd)
{
    putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
    putService(QStringLiteral("USA1"), QStringLiteral("a.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("A"), QStringLiteral("Ghost"))));
    putSimulatorFile(QStringLiteral("Elsewhere/Linked/SERVICES/b.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("B"), QStringLiteral("Ghost"))));
    // A route linked in from outside the simulator tree, holding b.srv.
    ASSERT_TRUE(QFile::link(m_simulator.nativePath(QStringLiteral("Elsewhere/Linked")),
        m_simulator.nativePath(QStringLiteral("ROUTES/Linked"))));
    // Links back up to ROUTES, one inside the train set and one inside a route's services, make
    // loops for the walk.
    for (const QString& folder :
        { TrainSet + QStringLiteral("/Dash9"), QStringLiteral("ROUTES/USA1/SERVICES") })
        ASSERT_TRUE(QFile::link(m_simulator.nativePath(QStringLiteral("ROUTES")),
            m_simulator.nativePath(folder + QStringLiteral("/loop"))));

    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);

    // Each service appears once, B.srv under the linked route's name, so the walk took the link
    // but did not follow the loops round.
    EXPECT_EQ(results(),
        resultsWith({}, "SRV:Linked][B.srv Consist: Ghost.con=\r\nSRV:Usa1][A.srv Consist: Ghost.con=\r\n",
            {}, "CON:Ghost.con (MISSING!)=\r\n"));
}

// A name without an end, or a file that is no regular file (a named pipe,
// which would block the read for good), is counted as a file that could not
// be read: the results name it, and nothing of what it holds reaches them.
TEST_F(CheckupFailuresTest, RouteFilesThatCannotBeReadAreCountedNotCopied)
{
    // 2 << 20 is 2 MiB of 'x' after an opening quote, so the name never closes.
    const QByteArray endless = QByteArray(2 << 20, 'x');
    putService(
        QStringLiteral("USA1"), QStringLiteral("endless.srv"), "Service_Definition ( Name ( \"" + endless);
    putActivity(QStringLiteral("USA1"), QStringLiteral("endless.act"), "Tr_Activity ( Name ( \"" + endless);
    putService(QStringLiteral("USA1"), QStringLiteral("good.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("Good"), QString())));
    // Named pipes in both folders, which a blocking read would never finish.
    for (const char* pipe : { "ROUTES/USA1/SERVICES/pipe.srv", "ROUTES/USA1/ACTIVITIES/pipe.act" })
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_simulator.nativePath(QString::fromLatin1(pipe))), 0644), 0);

    const CheckupPass::Result result = runCheckup();

    // Four: the two endless files and the two pipes.
    EXPECT_EQ(result.caption, "Finished, but 4 files could not be read.");
    EXPECT_EQ(results(),
        resultsWith()
            + "[Files Not Read]\r\nFILE:1=Routes\\usa1\\services\\endless.srv\r\n"
              "FILE:2=Routes\\usa1\\services\\pipe.srv\r\n"
              "FILE:3=Routes\\usa1\\activities\\endless.act\r\n"
              "FILE:4=Routes\\usa1\\activities\\pipe.act\r\n");
    // Under 4096 bytes shows none of the 2 MiB text reached services.ini.
    EXPECT_LT(workingBytes(QStringLiteral("services.ini")).value_or("").size(), 4096);
}

// Whichever copy or delete fails, every consist is still in one of the two
// folders, and the bar says the run did not go through.
TEST_F(CheckupFailuresTest, FailedMovesLoseNoConsist)
{
    // Each case fails the nth call of the given kinds, once or from then on.
    const struct {
        const char* name;
        FileSystem::Operations kinds;
        int nth;
        FailingOperation::Repeat repeat;
    } cases[] = {
        { "first rename", Operation::Rename, 1, FailingOperation::Repeat::Once },
        { "second rename", Operation::Rename, 2, FailingOperation::Repeat::Once },
        { "every rename", Operation::Rename, 1, FailingOperation::Repeat::FromThenOn },
        { "fourth rename", Operation::Rename, 4, FailingOperation::Repeat::Once },
        { "second folder made", Operation::MakeFolder, 2, FailingOperation::Repeat::Once },
    };
    for (const auto& c : cases) {
        // A fresh consists folder per case, so one case's leftovers do not meet the next.
        ASSERT_TRUE(QDir(m_simulator.nativePath(Consists)).removeRecursively());
        // Returning should come back (its Dash9 is put in place), Broken should go aside (U25B is
        // absent), and Taken is in both folders with different bytes.
        putSetAside(QStringLiteral("Returning.con"), consist("Returning", { { "Dash9", "Dash9" } }));
        putConsist(QStringLiteral("Broken.con"), consist("Broken", { { "U25B", "U25B" } }));
        putSetAside(QStringLiteral("Taken.con"), consist("Taken", { { "Old", "Old" } }));
        putConsist(QStringLiteral("Taken.con"), consist("Taken", { { "New", "New" } }));
        putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
        // So that the faults meet the moves, not the wipe of the last run's files.
        ASSERT_TRUE(QDir(programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains")))
                        .removeRecursively());
        // A snapshot of every consist's bytes across the three folders, to compare after the run.
        const QSet<QByteArray> before = consistContents();

        CheckupPass::Result result;
        {
            FailingOperation fault(c.kinds, c.nth, c.repeat);
            result = runCheckup();
            // Checks the fault was actually met, so the case tests a failed move and not an
            // ordinary run.
            EXPECT_GT(fault.failures(), 0) << c.name;
        }

        EXPECT_EQ(result.outcome, CheckupPass::Outcome::FinishedWithProblems) << c.name;
        EXPECT_TRUE(result.caption.contains(QStringLiteral("could not be moved"))) << c.name;
        // Every content from before must still be in one of the folders afterwards.
        EXPECT_TRUE(consistContents().contains(before)) << c.name;
        // Comparing two bools: Returning is in exactly one of the two folders.
        EXPECT_NE(simulatorHas(Consists + QStringLiteral("/Returning.con")),
            simulatorHas(SetAside + QStringLiteral("/Returning.con")))
            << c.name << ": a consist brought back is in one folder";
    }
}

// Bringing a consist back is one rename: a failure leaves it set aside, and
// in the consists folder only once it has moved.
TEST_F(CheckupFailuresTest, FailedRestoreLeavesTheConsistSetAsideOnly)
{
    putSetAside(QStringLiteral("Returning.con"), consist("Returning", { { "Dash9", "Dash9" } }));
    {
        // Every rename fails; the test expects restoreFreeNames to return 1 here and 0 once
        // renames go through.
        FailingOperation fault(Operation::Rename, 1, FailingOperation::Repeat::FromThenOn);
        EXPECT_EQ(ConsistParking::restoreFreeNames(m_simulator.path()), 1);
    }
    EXPECT_EQ(simulatorNames(Consists), QStringList());
    EXPECT_EQ(simulatorNames(SetAside), QStringList { "Returning.con" });

    EXPECT_EQ(ConsistParking::restoreFreeNames(m_simulator.path()), 0);
    EXPECT_EQ(simulatorNames(Consists), QStringList { "Returning.con" });
    EXPECT_EQ(simulatorNames(SetAside), QStringList());
}

// Without a consists folder there is nothing to set aside or bring back: the
// run is no failure, and says none.
TEST_F(CheckupFailuresTest, NoConsistsFolderFinishesGreen)
{
    putService(QStringLiteral("USA1"), QStringLiteral("a.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("A"), QStringLiteral("Ghost"))));
    // Removing the consists folder leaves nothing to set aside or bring back.
    ASSERT_TRUE(QDir(m_simulator.nativePath(Consists)).removeRecursively());

    const CheckupPass::Result result = runCheckup();

    EXPECT_EQ(result.outcome, CheckupPass::Outcome::Finished) << result.caption.toStdString();
    // The service's missing consist is still reported.
    EXPECT_TRUE(results().contains("CON:Ghost.con (MISSING!)="));
}

// A consist that could not be set aside is not reported as backed up.
TEST_F(CheckupFailuresTest, ConsistThatCouldNotMoveIsRecordedSo)
{
    putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
    putConsist(QStringLiteral("Broken.con"), consist("Broken", { { "U25B", "U25B" } }));
    ASSERT_TRUE(
        QDir(programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains"))).removeRecursively());

    CheckupPass::Result result;
    {
        // Every rename fails, so Broken cannot be set aside.
        FailingOperation fault(Operation::Rename, 1, FailingOperation::Repeat::FromThenOn);
        result = runCheckup();
    }

    EXPECT_EQ(result.caption, "Finished, but 1 consist could not be moved.");
    EXPECT_TRUE(results().contains("CON:Broken.con=not moved\r\n"));
    EXPECT_TRUE(simulatorHas(Consists + QStringLiteral("/Broken.con")));
}

// Results that could not be written leave no results file, so nothing reads
// as a clean check while a consist sits set aside: the run ends red and the
// report says the check was not completed.
TEST_F(CheckupFailuresTest, UnwritableResultsLeaveNothingThatReadsAsComplete)
{
    putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
    putConsist(QStringLiteral("Missing.con"), consist("Missing", { { "SD40", "SD40" } }));
    int writes = 0;
    {
        // Constructed with only a kind, it is used here to count write calls; the run is expected
        // to finish.
        FailingOperation count(Operation::Write);
        ASSERT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);
        writes = count.calls();
    }
    const struct {
        const char* name;
        int nth;
        FailingOperation::Repeat repeat;
    } cases[] = {
        { "the last write", writes, FailingOperation::Repeat::Once },
        { "every write", 1, FailingOperation::Repeat::FromThenOn },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(m_simulator.nativePath(Consists)).removeRecursively());
        putConsist(QStringLiteral("Missing.con"), consist("Missing", { { "SD40", "SD40" } }));
        // Both flags are set so the test can see AnalysisRequested cleared after a failed write.
        ProgramState::current().ViewReportWanted = ProgramState::current().AnalysisRequested = true;

        CheckupPass::Result result;
        {
            FailingOperation fault(Operation::Write, c.nth, c.repeat);
            result = runCheckup();
            EXPECT_GT(fault.failures(), 0);
        }

        EXPECT_EQ(result.outcome, CheckupPass::Outcome::FinishedWithProblems);
        EXPECT_EQ(result.caption, "Finished, but the results could not be written.");
        // Missing.con stays set aside even though the results could not be written.
        EXPECT_EQ(simulatorNames(SetAside), QStringList { "Missing.con" });
        EXPECT_FALSE(workingBytes(QStringLiteral("finalreport.ini")));
        const CheckupReport::Result report = CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2"));
        // The report reads the run as incomplete and names the results file it expected.
        EXPECT_EQ(report.outcome, CheckupReport::Outcome::Incomplete);
        EXPECT_EQ(WinPath::forDisplay(report.file),
            programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini")));
        EXPECT_FALSE(programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html")));
        EXPECT_FALSE(ProgramState::current().AnalysisRequested) << "the options dialog is free again";
    }

    // One normal run afterwards gives results the report writes again.
    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);
    EXPECT_EQ(
        CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome, CheckupReport::Outcome::Written)
        << "the next run that writes its results is a complete check";
}

} // namespace
