/*
 * Tests the main window's blinking of its four hint buttons and the checker that decides whether
 * Load should blink. A shared flash target names the hint. The on-timer's tick lights that button,
 * darkens the other three and hands over to the off-timer, whose tick darkens only the target and
 * hands back, so after each tick exactly one of the two timers runs. ResetButtonImages returns
 * every face to its resting "off" face and clears the target. TimerChecker_Timer sets the target
 * to "load" only in the conditions the last test's table lists.
 */
#include "gui/support/MainWindowFixture.h"

#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "gui/toolkit/ImageButton.h"
#include "support/FlashTarget.h"

using namespace LibraryIndex;

namespace {

using BlinkingTest = MainWindowFixture;

// Reads the faces in a fixed order (manage, load, route list, options), the same order setFaces
// writes and every table below uses.
QStringList facesOf(const frmMain* main)
{
    return { main->btnManage->faceName(), main->btnLoad->faceName(), main->btnRouteList->faceName(),
        main->btnOptions->faceName() };
}

// Writes faces by position, so the list must hold at least four entries.
void setFaces(frmMain* main, const QStringList& faces)
{
    main->btnManage->setFace(faces[0]);
    main->btnLoad->setFace(faces[1]);
    main->btnRouteList->setFace(faces[2]);
    main->btnOptions->setFace(faces[3]);
}

TEST_F(BlinkingTest, LitPhaseLightsTheTargetAndDarkensTheOthersAndTheDarkPhaseDarkensOnlyTheTarget)
{
    // Every case starts from all four lit, so the lit phase's darkening of the non-targets is
    // visible. For example, target "load" leaves only "loadover" lit, and the dark phase then
    // turns that into "loadoff".
    const QStringList allLit { "manageover", "loadover", "downover", "optionsover" };
    const struct {
        const char* target;
        QStringList lit; // faces after the lit phase, from all lit
        QStringList dark; // faces after the following dark phase
    } cases[] = {
        { "manage", { "manageover", "loadoff", "downoff", "optionsoff" },
            { "manageoff", "loadoff", "downoff", "optionsoff" } },
        { "load", { "manageoff", "loadover", "downoff", "optionsoff" },
            { "manageoff", "loadoff", "downoff", "optionsoff" } },
        { "down", { "manageoff", "loadoff", "downover", "optionsoff" },
            { "manageoff", "loadoff", "downoff", "optionsoff" } },
        { "options", { "manageoff", "loadoff", "downoff", "optionsover" },
            { "manageoff", "loadoff", "downoff", "optionsoff" } },
        // Targets of other screens, unknown values and other capitals blink nothing here.
        { "locate", allLit, allLit },
        { "add", allLit, allLit },
        { "Load", allLit, allLit },
        { "", allLit, allLit },
    };
    frmMain* main = loadMain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        setFlashTarget(c.target);
        // Faces and timers are reset each round so that one case's phase does not leak into the
        // next. On-timer running and off-timer stopped is the state a lit tick expects to find.
        setFaces(main, allLit);
        main->TimerFlashOn->start();
        main->TimerFlashOff->stop();

        // Calls the tick slot directly instead of waiting out the 500 ms interval.
        main->TimerFlashOn_Timer();
        EXPECT_EQ(facesOf(main), c.lit);
        EXPECT_TRUE(main->TimerFlashOff->isActive());
        EXPECT_FALSE(main->TimerFlashOn->isActive());

        main->TimerFlashOff_Timer();
        EXPECT_EQ(facesOf(main), c.dark);
        EXPECT_TRUE(main->TimerFlashOn->isActive());
        EXPECT_FALSE(main->TimerFlashOff->isActive());
    }
}

TEST_F(BlinkingTest, TimersOfAFreshWindowRunAsDrawn)
{
    // Checks the window straight after loading, before any tick: checker at 50 ms, each blink
    // phase at 500 ms (one full blink per second), and every face resting.
    frmMain* main = Forms::load<frmMain>();
    EXPECT_TRUE(main->TimerChecker->isActive());
    EXPECT_TRUE(main->TimerFlashOn->isActive());
    EXPECT_FALSE(main->TimerFlashOff->isActive());
    EXPECT_EQ(main->TimerChecker->interval(), 50);
    EXPECT_EQ(main->TimerFlashOn->interval(), 500);
    EXPECT_EQ(main->TimerFlashOff->interval(), 500);
    EXPECT_EQ(facesOf(main), (QStringList { "manageoff", "loadoff", "downoff", "optionsoff" }));
}

TEST_F(BlinkingTest, ResetGivesEveryHintButtonItsRestingFaceAndStopsTheBlink)
{
    frmMain* main = loadMain();
    setFaces(main, { "manageover", "loadover", "downover", "optionsover" });
    setFlashTarget("options");
    main->ResetButtonImages();
    EXPECT_EQ(facesOf(main), (QStringList { "manageoff", "loadoff", "downoff", "optionsoff" }));
    // Clearing the target as well as the faces means a later lit tick has nothing to light.
    EXPECT_EQ(flashTarget(), "");
}

TEST_F(BlinkingTest, CheckerPointsAtLoadOnlyWhenNothingIsLoadedTheLibraryHoldsARouteAndNothingBlinks)
{
    // Only "nothing loaded" and "no index" turn an empty target into "load"; a loaded route, an
    // empty library or a hint already blinking leaves the target as it was.
    const struct {
        const char* label;
        const char* loaded; // nullptr: no index
        bool library;
        const char* flashBefore;
        const char* flashAfter;
    } cases[] = {
        { "nothing loaded", "No Data!", true, "", "load" },
        { "no index", nullptr, true, "", "load" },
        { "route loaded", "alpine", true, "", "" },
        { "empty library", "No Data!", false, "", "" },
        { "another hint blinks", "No Data!", true, "options", "options" },
        { "down blinks", "No Data!", true, "down", "down" },
    };
    frmMain* main = loadMain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The removal results are ignored because the files may already be absent; clearing both
        // first keeps one case's route or index from carrying into the next.
        static_cast<void>(FileSystem::removeFile(index())); // may not be there
        static_cast<void>(FileSystem::removeFile(program("\\routes\\alpine.svz"))); // may not be there
        if (c.library) {
            addRoute("alpine", "Zermatt Line");
        }
        // With no loaded value the index is removed again, so the "no index" case runs without one
        // whatever addRoute left behind.
        if (c.loaded) {
            writeCurrent(Loaded, c.loaded);
        } else {
            static_cast<void>(FileSystem::removeFile(index())); // may not be there
        }
        setFlashTarget(c.flashBefore);
        // One checker tick, driven by hand.
        main->TimerChecker_Timer();
        EXPECT_EQ(flashTarget(), c.flashAfter);
    }
}

} // namespace
