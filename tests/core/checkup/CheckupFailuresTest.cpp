#include "support/CheckupTest.h"

#include "core/checkup/CheckupReport.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using FileSystem::FailingOperation;
using FileSystem::Operation;
using StockTexts::Piece;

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
        for (const QString& folder : { Consists, SetAside }) {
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
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
};

TEST_F(CheckupFailuresTest, SimulatorNotFoundLeavesNoResultsAndSaysGoToOptions)
{
    for (const QByteArray& settings : { QByteArray("[TrainSim]\r\nPath=C:\\Nowhere\r\nTrain.exe=Yes\r\n"),
             "[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=No\r\n", QByteArray() }) {
        putSettings(settings);
        putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini"), "[old]");
        putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/packedup.log"), "old");
        BarRecorder bar;
        int messages = 0;
        CheckupPass::View view;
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

// An empty or missing train set must not read as "every engine is missing".
TEST_F(CheckupFailuresTest, UnreadableTrainSetSetsNothingAsideAndSaysSo)
{
    putConsist(QStringLiteral("Acela.con"), consist("Acela", { { "AcelaPowerCar", "Acela" } }));
    putActivity(QStringLiteral("USA1"), QStringLiteral("run.act"),
        StockTexts::utf16(
            StockTexts::activity(QStringLiteral("Run"), QString(), {}, { { "AcelaPowerCar", "Acela" } })));
    for (const bool folderThere : { true, false }) {
        if (!folderThere) {
            ASSERT_TRUE(QDir(m_simulator.nativePath(TrainSet)).removeRecursively());
        }

        EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);

        EXPECT_EQ(simulatorNames(Consists), QStringList { "Acela.con" });
        EXPECT_EQ(results(),
            resultsWith("ACT:Usa1][ \"Run\"=run.act\r\n", {}, "SRVACT:Usa1][.srv MISSING: \"Run\"=\r\n",
                "SET:Trains\\TrainSet=unreadable\r\n"));
        ASSERT_EQ(CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome,
            CheckupReport::Outcome::Written);
        EXPECT_TRUE(programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html"))
                        ->contains("The train set (Trains\\TrainSet) could not be read"));
    }
}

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

TEST_F(CheckupFailuresTest, LinkLoopsInTheWalkedFoldersEndTheWalk)
{
    putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
    putService(QStringLiteral("USA1"), QStringLiteral("a.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("A"), QStringLiteral("Ghost"))));
    for (const QString& folder :
        { TrainSet + QStringLiteral("/Dash9"), QStringLiteral("ROUTES/USA1/SERVICES") })
        ASSERT_TRUE(QFile::link(m_simulator.nativePath(QStringLiteral("ROUTES")),
            m_simulator.nativePath(folder + QStringLiteral("/loop"))));

    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);

    EXPECT_TRUE(results().contains("SRV:Usa1][A.srv Consist: Ghost.con="));
}

// Whichever copy or delete fails, every consist is still in one of the two
// folders, and the bar says the run did not go through.
TEST_F(CheckupFailuresTest, FailedMovesLoseNoConsist)
{
    const struct {
        const char* name;
        FileSystem::Operations kinds;
        int nth;
        FailingOperation::Repeat repeat;
    } cases[] = {
        { "first copy", Operation::Copy, 1, FailingOperation::Repeat::Once },
        { "second copy", Operation::Copy, 2, FailingOperation::Repeat::Once },
        { "first delete", Operation::Delete, 1, FailingOperation::Repeat::Once },
        { "every delete", Operation::Delete, 1, FailingOperation::Repeat::FromThenOn },
        { "every copy", Operation::Copy, 1, FailingOperation::Repeat::FromThenOn },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir(m_simulator.nativePath(Consists)).removeRecursively());
        putSetAside(QStringLiteral("Returning.con"), consist("Returning", { { "SD40", "SD40" } }));
        putConsist(QStringLiteral("Broken.con"), consist("Broken", { { "U25B", "U25B" } }));
        putSetAside(QStringLiteral("Taken.con"), consist("Taken", { { "Old", "Old" } }));
        putConsist(QStringLiteral("Taken.con"), consist("Taken", { { "New", "New" } }));
        putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
        // So that the faults meet the moves, not the wipe of the last run's files.
        ASSERT_TRUE(QDir(programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains")))
                        .removeRecursively());
        const QSet<QByteArray> before = consistContents();

        CheckupPass::Result result;
        {
            FailingOperation fault(c.kinds, c.nth, c.repeat);
            result = runCheckup();
            EXPECT_GT(fault.failures(), 0) << c.name;
        }

        EXPECT_EQ(result.outcome, CheckupPass::Outcome::FinishedWithProblems) << c.name;
        EXPECT_TRUE(result.caption.contains(QStringLiteral("could not be moved"))) << c.name;
        EXPECT_TRUE(consistContents().contains(before)) << c.name;
    }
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
        ProgramState::current().ViewReportWanted = ProgramState::current().AnalysisRequested = true;

        CheckupPass::Result result;
        {
            FailingOperation fault(Operation::Write, c.nth, c.repeat);
            result = runCheckup();
            EXPECT_GT(fault.failures(), 0);
        }

        EXPECT_EQ(result.outcome, CheckupPass::Outcome::FinishedWithProblems);
        EXPECT_EQ(result.caption, "Finished, but the results could not be written.");
        EXPECT_EQ(simulatorNames(SetAside), QStringList { "Missing.con" });
        EXPECT_FALSE(workingBytes(QStringLiteral("finalreport.ini")));
        const CheckupReport::Result report = CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2"));
        EXPECT_EQ(report.outcome, CheckupReport::Outcome::Incomplete);
        EXPECT_EQ(WinPath::forDisplay(report.file),
            programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini")));
        EXPECT_FALSE(programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html")));
        EXPECT_FALSE(ProgramState::current().AnalysisRequested) << "the options dialog is free again";
    }

    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);
    EXPECT_EQ(
        CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome, CheckupReport::Outcome::Written)
        << "the next run that writes its results is a complete check";
}

} // namespace
