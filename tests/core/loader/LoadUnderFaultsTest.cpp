#include "support/LoadScenario.h"

#include "support/DiskSnapshot.h"

#include "core/common/FileSystemFaults.h"

#include <ostream>

// Bravo loaded over a driven Alpine, and the slot cleaned with Alpine
// loaded, with every file operation of the pass failing in turn: once, as a
// full disk or a locked file would, or from then on, as a crash would cut
// the pass there. Each time nothing of the user's may be lost and the pass
// may not end green; run again without faults, the pass must leave exactly
// what it leaves when nothing fails.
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
            return CleanPass::run(bar, {}) == CleanPass::Outcome::Finished && bar.colour == BarColor::Green;
        }
        ProgramState::current().LoadZip = "Bravo";
        return LoadPass::run(bar, {}).outcome == LoadPass::Outcome::Finished;
    }
};

TEST_P(LoadUnderFaultsTest, NothingIsLostAndARerunFinishesTheJob)
{
    importAndSetUp();
    driveAlpineWithItsExtras();
    const DiskSnapshot driven(m_temp.path());

    int operations = 0;
    {
        FailingOperation counter;
        BarRecorder bar;
        ASSERT_TRUE(runPass(bar));
        operations = counter.calls();
    }
    ASSERT_GT(operations, 20);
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
            FailingOperation fault(FileSystem::AnyOperation, nth, GetParam().repeat);
            BarRecorder bar;
            EXPECT_FALSE(runPass(bar)) << "a green bar after a failure";
            EXPECT_GT(fault.failures(), 0);
        }
        expectNothingLost(GetParam().clean);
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
        FaultCase { "CleanCutShort", true, FailingOperation::Repeat::FromThenOn }),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

} // namespace
