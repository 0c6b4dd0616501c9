#include "support/LoadScenario.h"

#include "support/DiskSnapshot.h"

#include "core/common/FileSystemFaults.h"

#include <ostream>

// Bravo loaded over a driven Alpine, and the slot cleaned with Alpine
// loaded, with every file operation of the pass failing in turn: once, as a
// full disk or a locked file would, or from then on, as a crash would cut
// the pass there; every flush in turn; and the load again after the index
// lost its record of Alpine, and the load and the clean after it lost it
// while the library kept games of Alpine besides the slot's. Each time
// nothing of the user's may be lost and the pass may not end green; run
// again without faults, the pass must leave exactly what it leaves when
// nothing fails.
namespace {

using FileSystem::FailingOperation;

// The lines only one of the two has: "-" the expected, "+" the actual.
QStringList changes(const QStringList& expected, const QStringList& actual)
{
    QStringList lines;
    for (const QString& line : expected) {
        if (!actual.contains(line))
            lines.append('-' + line);
    }
    for (const QString& line : actual) {
        if (!expected.contains(line))
            lines.append('+' + line);
    }
    return lines;
}

struct FaultCase {
    const char* name;
    bool clean; // else a load of Bravo
    FailingOperation::Repeat repeat;
    FileSystem::Operations kinds = FileSystem::AnyOperation;
    bool indexLost = false; // the index no longer names Alpine as loaded
    // The library keeps a game of Alpine the slot lacks, and another the
    // slot holds with other bytes, as a load stopped while it copied them
    // into the slot leaves them once the driver played on.
    bool libraryAhead = false;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadUnderFaultsTest : public LoadScenarioWithExtrasTest,
                            public ::testing::WithParamInterface<FaultCase> {
protected:
    bool runPass(BarRecorder& bar)
    {
        if (GetParam().clean) {
            ProgramState::current().CleanDone = false;
            const CleanPass::Outcome outcome = CleanPass::run(bar, {});
            return (outcome == CleanPass::Outcome::Finished && bar.colour == BarColor::Green)
                || outcome == CleanPass::Outcome::FinishedUnrecordedKept;
        }
        // The Load button leads through a Clean while a rebuild of the slot
        // that a load stopped is unfinished.
        if (!LoadSlot::isSetUp(simulator())) {
            ProgramState::current().CleanDone = false;
            BarRecorder clean;
            EXPECT_NE(CleanPass::run(clean, {}), CleanPass::Outcome::Stopped)
                << clean.caption().toStdString();
        }
        ProgramState::current().LoadZip = "Bravo";
        const LoadPass::Outcome outcome = LoadPass::run(bar, {}).outcome;
        return outcome == LoadPass::Outcome::Finished || outcome == LoadPass::Outcome::FinishedUnrecordedKept;
    }

    void expectLibraryKeptItsOwn() const
    {
        if (!GetParam().libraryAhead)
            return;
        const QString saves = library() + "\\Saves\\Alpine\\";
        EXPECT_EQ(bytes(saves + "earlier.sav"), "earlier");
        EXPECT_TRUE(bytes(saves + "two.sav") == "two before" || bytes(saves + "two (2).sav") == "two before");
    }
};

TEST_P(LoadUnderFaultsTest, NothingIsLostAndARerunFinishesTheJob)
{
    importAndSetUp();
    driveAlpineWithItsExtras();
    if (GetParam().indexLost)
        DeleteINIKey(LibraryIndex::Current, LibraryIndex::Loaded, ProgramFolder::indexFile());
    if (GetParam().libraryAhead) {
        put(library() + "\\Saves\\Alpine\\earlier.sav", "earlier");
        put(library() + "\\Saves\\Alpine\\two.sav", "two before");
    }
    const DiskSnapshot driven(m_temp.path());

    int operations = 0;
    {
        FailingOperation counter(GetParam().kinds);
        BarRecorder bar;
        ASSERT_TRUE(runPass(bar));
        operations = counter.calls();
    }
    ASSERT_GT(operations, GetParam().kinds == FileSystem::AnyOperation ? 20 : 5);
    const Contents finished = world();
    // A load that got as far as recording Bravo, incomplete, is finished by
    // loading Bravo again, which hands Bravo's own (empty) state back first.
    BarRecorder again;
    ASSERT_TRUE(runPass(again));
    const Contents finishedByReload = world();

    for (int nth = 1; nth <= operations; ++nth) {
        SCOPED_TRACE(testing::Message() << "operation " << nth << " of " << operations << " fails");
        driven.restore();
        {
            FailingOperation fault(GetParam().kinds, nth, GetParam().repeat);
            BarRecorder bar;
            EXPECT_FALSE(runPass(bar)) << "a green bar after a failure";
            EXPECT_GT(fault.failures(), 0);
        }
        // With the index lost, the slot's record proves no load: the load
        // builds the slot afresh, as a Clean does.
        expectNothingLost(GetParam().clean || GetParam().indexLost, GetParam().indexLost);
        expectLibraryKeptItsOwn();
        const bool bravoRecorded = loaded() == "Bravo";
        BarRecorder bar;
        EXPECT_TRUE(runPass(bar)) << bar.caption().toStdString();
        EXPECT_EQ(changes(bravoRecorded ? finishedByReload : finished, world()), QStringList());
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, LoadUnderFaultsTest,
    ::testing::Values(FaultCase { "LoadOnce", false, FailingOperation::Repeat::Once },
        FaultCase { "LoadCutShort", false, FailingOperation::Repeat::FromThenOn },
        FaultCase { "CleanOnce", true, FailingOperation::Repeat::Once },
        FaultCase { "CleanCutShort", true, FailingOperation::Repeat::FromThenOn },
        FaultCase { "LoadFlushOnce", false, FailingOperation::Repeat::Once, FileSystem::Operation::Sync },
        FaultCase {
            "LoadIndexLostOnce", false, FailingOperation::Repeat::Once, FileSystem::AnyOperation, true },
        FaultCase { "LoadIndexLostCutShort", false, FailingOperation::Repeat::FromThenOn,
            FileSystem::AnyOperation, true },
        FaultCase { "LoadIndexLostLibraryAheadCutShort", false, FailingOperation::Repeat::FromThenOn,
            FileSystem::AnyOperation, true, true },
        FaultCase { "CleanIndexLostLibraryAheadCutShort", true, FailingOperation::Repeat::FromThenOn,
            FileSystem::AnyOperation, true, true }),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

} // namespace
