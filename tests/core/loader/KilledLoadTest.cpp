#include "support/LoadScenario.h"

#include "support/DiskSnapshot.h"

#include "core/common/WinPath.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <random>

// Bravo's load over a driven Alpine run in a child process and killed at
// random points, as a crash or a power cut would end it: nothing of the
// user's may be lost, and the next load must end as one uninterrupted load.
namespace {

class KilledLoadTest : public LoadScenarioWithExtrasTest {
protected:
    // Starts the child's load and gives it until it says it is loading.
    bool startLoad(QProcess& child) const
    {
        child.start(QStringLiteral(LOAD_IN_CHILD),
            { m_program.path(), m_simulator.nativeDriveC(), QStringLiteral("Bravo") });
        return child.waitForStarted() && child.waitForReadyRead();
    }
};

TEST_F(KilledLoadTest, NothingIsLostAndTheNextLoadFinishesTheJob)
{
    constexpr int Trials = 40;
    importAndSetUp();
    driveAlpineWithItsExtras();
    const DiskSnapshot driven(m_temp.path());

    QProcess whole;
    ASSERT_TRUE(startLoad(whole));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(whole.waitForFinished());
    const qint64 loadMicroseconds = timer.nsecsElapsed() / 1000;
    ASSERT_EQ(whole.exitCode(), 0);
    WinPath::clearCache();
    const Contents finished = world();
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
    const Contents finishedByReload = world();

    std::mt19937 random(20240611);
    std::uniform_int_distribution<qint64> moment(0, loadMicroseconds);
    for (int trial = 1; trial <= Trials; ++trial) {
        const qint64 killedAt = moment(random);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", killed after " << killedAt << " us");
        driven.restore();
        QProcess child;
        ASSERT_TRUE(startLoad(child));
        QThread::usleep(static_cast<unsigned long>(killedAt));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        WinPath::clearCache();

        expectNothingLost(false);
        const bool bravoRecorded = loaded() == "Bravo";
        EXPECT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
        const Contents after = world();
        EXPECT_EQ(after, bravoRecorded ? finishedByReload : finished);
        if (HasFailure())
            break;
    }
}

} // namespace
