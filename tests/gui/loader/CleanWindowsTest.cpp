/*
 * Drives the clean-up window, and the notice, welcome and route manager windows that lead to it,
 * by calling their timer and click slots directly and answering their modal windows as they show.
 * Each test then checks the bar, the buttons, the program state, the library index and the slot.
 * AnswerWhenShown presses a chosen button of a window once it shows and counts its answers.
 * ClickWhenEnabled presses a window's OK once it is enabled, first running a callback that sees
 * the state at that moment, and counts its clicks. A modal show runs the whole chain before it
 * returns, so both helpers are made before the window that starts the chain is shown.
 */
#include "gui/support/LoaderWindowsFixture.h"

#include "core/common/ProgramState.h"
#include "core/loader/CleanPass.h"
#include "gui/app/frmNoAct.h"
#include "gui/app/frmWelcome.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/manager/frmCleanUpNotice.h"
#include "gui/manager/frmInitProg.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"

#include <QLabel>

#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace {

using CleanWindowsTest = LoaderWindowsFixture;

// A modal window that closes as soon as it shows: the window under it
// becomes active again.
class ClosingDialog : public Form {
protected:
    // Unloading from activate ends the modal show as soon as it begins, so its only effect is that
    // the window below loses activation and then gets it back.
    void activate() override { unload(); }
};

// The captions the bar was painted with, in order.
class CaptionWatch : public QObject {
public:
    // Filters the bar itself rather than the application, so only its own paints are seen; Qt
    // removes a filter object when it is destroyed, so the watch can live on a test's stack.
    explicit CaptionWatch(CaptionProgressBar* bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
    }
    // Empty until the bar first paints after the watch is made.
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A caption is added only when it differs from the last one added: paints with A, A, B, A
        // give {A, B, A}, so the list keeps the order of changes whatever the number of repaints.
        if (watched == m_bar && event->type() == QEvent::Paint
            && (painted.isEmpty() || painted.last() != m_bar->caption()))
            painted.append(m_bar->caption());
        // Returning false lets every paint reach the bar, so watching changes nothing it draws.
        return false;
    }

private:
    // Not owned; the bar belongs to the window, which outlives the watch in every test here.
    CaptionProgressBar* m_bar;
};

// Shows the window without a modal loop and runs pending events, so its show-time state (the
// message, OK disabled, the wait timer running) is in place before the caller reads it.
frmCleanUp* showCleanUp()
{
    auto* window = Forms::load<frmCleanUp>();
    window->showModeless();
    processPendingEvents();
    return window;
}

} // namespace

TEST_F(CleanWindowsTest, WaitsThenCleansAndOkCloses)
{
    // Only the permanent install shows a message on OK; setting up shows none.
    const struct {
        bool permanent;
        QString message;
        QString working;
        QStringList okMessages;
    } cases[] = {
        { false, CleanPass::SettingUpMessage, CleanPass::OptimizingCaption, {} },
        { true, CleanPass::InstallingMessage, CleanPass::InstallingCaption,
            { "Alpine Pass has been permanently installed into Train Simulator and removed from Sorvane." } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permanent ? "making permanent" : "setting up");
        // Reset each round so shownTexts holds only this round's message.
        MessageBox::reset();
        MessageBox::setScripted(true);
        ProgramState::current().PermanentMode = c.permanent;
        ProgramState::current().RemovedName = "Alpine Pass";
        // The first round sets CleanDone, so it is cleared for the second round to prove the pass
        // sets it again.
        ProgramState::current().CleanDone = false;
        // Made again each round, so each round's clean starts with a file left in the slot.
        m_temp.createFile(simulator("ROUTES/Sorvn-route/WORLD/old.w"));

        frmCleanUp* window = showCleanUp();
        // Made after the window has shown, so painted holds only what the bar shows from the
        // timer's run on.
        CaptionWatch watch(window->ProgressBar);

        EXPECT_EQ(window->lblMessage->text(), c.message);
        EXPECT_FALSE(window->btnOK->isEnabled());
        EXPECT_TRUE(window->TimerWait->isActive());
        EXPECT_EQ(window->TimerWait->interval(), 600);
        EXPECT_FALSE(slotRebuilt()) << "nothing happens before the wait is over";

        // The timer slot is called instead of waiting out its interval; the pass runs within it.
        window->TimerWait_Timer();
        processPendingEvents();

        EXPECT_FALSE(window->TimerWait->isActive());
        // Exactly two captions: the bar is repainted with the working caption while the pass runs,
        // not only with its end.
        EXPECT_EQ(watch.painted, (QStringList { c.working, CleanPass::FinishedCaption }));
        EXPECT_EQ(window->ProgressBar->barColor(), BarColor::Green);
        EXPECT_EQ(window->ProgressBar->value(), window->ProgressBar->max());
        EXPECT_TRUE(window->btnOK->isEnabled());
        EXPECT_TRUE(slotRebuilt());
        // A clean leaves the index naming no loaded route.
        EXPECT_EQ(readCurrent(LibraryIndex::Loaded), LibraryIndex::NoData);
        EXPECT_TRUE(ProgramState::current().CleanDone);

        // OK clears PermanentMode and unloads the window itself, so find returns null right after.
        window->btnOK_Click();

        EXPECT_EQ(MessageBox::shownTexts(), c.okMessages);
        EXPECT_FALSE(ProgramState::current().PermanentMode);
        EXPECT_EQ(Forms::find<frmCleanUp>(), nullptr);
        // Lets the closed window's pending events run before the next round loads a fresh one.
        processPendingEvents();
    }
}

TEST_F(CleanWindowsTest, ActiveAgainAfterTheCleanItOnlyFinishesAgain)
{
    frmCleanUp* window = showCleanUp();
    window->TimerWait_Timer();
    ASSERT_TRUE(slotRebuilt());
    // Made after the first clean, so finding it at the end shows that no second clean ran.
    m_temp.createFile(simulator("ROUTES/Sorvn-route/WORLD/driven.w"));

    // Taking activation away and giving it back restarts the wait and disables OK, as the next
    // checks show.
    Forms::load<ClosingDialog>()->showModal();
    processPendingEvents();

    EXPECT_FALSE(window->btnOK->isEnabled());
    EXPECT_TRUE(window->TimerWait->isActive());
    window->TimerWait_Timer();
    // The second timer run only repaints the finish.
    EXPECT_EQ(window->ProgressBar->caption(), CleanPass::FinishedCaption);
    EXPECT_TRUE(window->btnOK->isEnabled());
    EXPECT_TRUE(simulatorHas("ROUTES/Sorvn-route/WORLD/driven.w"));
}

TEST_F(CleanWindowsTest, WithoutARealSimulatorFolderItStopsRedAndLetsTheUserLeave)
{
    // A Path to a folder that does not exist: the pass stops red on NoSimulatorCaption and changes
    // nothing, yet OK is enabled so the user is not held.
    putSettings("[TrainSim]\r\nPath=C:\\Nowhere\r\nTrain.exe=Yes\r\n");
    frmCleanUp* window = showCleanUp();

    window->TimerWait_Timer();

    EXPECT_EQ(window->ProgressBar->barColor(), BarColor::Red);
    EXPECT_EQ(window->ProgressBar->caption(), CleanPass::NoSimulatorCaption);
    EXPECT_TRUE(window->btnOK->isEnabled());
    EXPECT_FALSE(ProgramState::current().CleanDone);
    EXPECT_TRUE(simulatorHas("ROUTES/Sorvn-route/WORLD/old.w"));
    EXPECT_EQ(readCurrent(LibraryIndex::Loaded), "Alpine");
}

TEST_F(CleanWindowsTest, ABrokenLibraryIsReimportedAndANewCleanWindowCleans)
{
    // With LibraryBroken set, the pass hands over to the import window, and a new clean-up window
    // does the cleaning.
    ProgramState::current().LibraryBroken = true;
    frmCleanUp* first = showCleanUp();
    // The first window may be deleted by then, and the new one may take its
    // address: only a first window still there can be told apart by it.
    const QPointer<frmCleanUp> firstStillThere(first);
    bool importGone = false;
    // The callback runs once the new window's OK is enabled; by then the import window must be
    // gone and the window must not be the first one.
    ClickWhenEnabled<frmCleanUp> leave(&frmCleanUp::btnOK, [&](frmCleanUp& window) {
        importGone = Forms::find<frmInitProg>() == nullptr;
        EXPECT_NE(&window, firstStillThere.data());
    });

    first->TimerWait_Timer();
    processPendingEvents();

    // One clean-up OK in the whole chain.
    EXPECT_EQ(leave.clicks(), 1);
    EXPECT_TRUE(importGone);
    EXPECT_TRUE(slotRebuilt());
    EXPECT_FALSE(ProgramState::current().RebuildRunning);
    EXPECT_FALSE(ProgramState::current().RebuildFinished);
    EXPECT_TRUE(ProgramState::current().LibraryBroken) << "only the route list clears it";
    EXPECT_EQ(Forms::find<frmCleanUp>(), nullptr);
}

TEST_F(CleanWindowsTest, TheNoticeHandsOverOnOkAndChangesNothingOnCancel)
{
    const struct {
        // Member pointer to the notice button that AnswerWhenShown presses.
        ImageButton* frmCleanUpNotice::*answer;
        bool cleaned;
    } cases[] = {
        { &frmCleanUpNotice::btnCancel, false },
        { &frmCleanUpNotice::btnOK, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleaned ? "OK" : "Cancel");
        bool noticeGone = false;
        // Armed before the notice shows, since showModal runs the whole chain before it returns.
        ClickWhenEnabled<frmCleanUp> leave(&frmCleanUp::btnOK,
            [&](frmCleanUp&) { noticeGone = Forms::find<frmCleanUpNotice>() == nullptr; });
        AnswerWhenShown<frmCleanUpNotice> answer(c.answer);
        auto* notice = Forms::load<frmCleanUpNotice>();
        // Size and title are set on load, before the notice shows.
        EXPECT_EQ(notice->size(), QSize(400, 253));
        EXPECT_EQ(notice->windowTitle(), "Sorvane");

        notice->showModal();
        processPendingEvents();

        EXPECT_EQ(answer.answers(), 1);
        // Cancel leads to no clean-up window; OK closes the notice before the clean-up window's OK
        // becomes enabled.
        EXPECT_EQ(leave.clicks(), c.cleaned ? 1 : 0);
        EXPECT_EQ(noticeGone, c.cleaned);
        EXPECT_EQ(slotRebuilt(), c.cleaned);
        EXPECT_EQ(ProgramState::current().CleanDone, c.cleaned);
        EXPECT_EQ(readCurrent(LibraryIndex::Loaded), c.cleaned ? LibraryIndex::NoData : "Alpine");
        // No window of either chain stays loaded.
        EXPECT_EQ(Forms::count(), 0);
    }
}

TEST_F(CleanWindowsTest, BothWelcomeAnswersCountButOnlyOkSetsUp)
{
    const struct {
        ImageButton* frmWelcome::*answer;
        bool setUp;
    } cases[] = {
        { &frmWelcome::btnCancel, false },
        { &frmWelcome::btnOK, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setUp ? "OK" : "Cancel");
        // The first round sets it, so it is cleared to check that the second round sets it again.
        ProgramState::current().WelcomeDone = false;
        bool welcomeGone = false;
        ClickWhenEnabled<frmCleanUp> leave(
            &frmCleanUp::btnOK, [&](frmCleanUp&) { welcomeGone = Forms::find<frmWelcome>() == nullptr; });
        AnswerWhenShown<frmWelcome> answer(c.answer);
        auto* welcome = Forms::load<frmWelcome>();
        EXPECT_EQ(welcome->size(), QSize(400, 253));

        welcome->showModal();
        processPendingEvents();

        // Either answer marks the welcome as done.
        EXPECT_TRUE(ProgramState::current().WelcomeDone);
        EXPECT_EQ(leave.clicks(), c.setUp ? 1 : 0);
        EXPECT_EQ(welcomeGone, c.setUp);
        EXPECT_EQ(slotRebuilt(), c.setUp);
    }
}

TEST_F(CleanWindowsTest, RouteManagerCleanAsksFirst)
{
    auto* routes = Forms::load<frmRoutes>();
    // Points the route manager at the fixture's simulator folder, so its clean would work on the
    // same slot.
    routes->setTrainSimPath(m_simulator.path());
    routes->showModeless();
    processPendingEvents();
    bool asked = false;
    AnswerWhenShown<frmCleanUpNotice> decline(&frmCleanUpNotice::btnCancel, [&](frmCleanUpNotice&) {
        asked = !routes->addBlinkAllowed(); // after the task prologue
    });

    // Clean asks with the notice first; declining leaves the slot unrebuilt.
    routes->btnClean_Click();

    EXPECT_EQ(decline.answers(), 1);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(slotRebuilt());
}

TEST_F(CleanWindowsTest, WindowsWearTheirPicturesAndTheProgramsTitle)
{
    const struct {
        const char* name;
        // std::function lets lambdas of different closure types share one table.
        std::function<Form*()> load;
        QSize size;
    } windows[] = {
        { "frmCleanUp", [] { return Forms::load<frmCleanUp>(); }, { 480, 200 } },
        { "frmCleanUpNotice", [] { return Forms::load<frmCleanUpNotice>(); }, { 400, 253 } },
        { "frmWelcome", [] { return Forms::load<frmWelcome>(); }, { 400, 253 } },
        { "frmNoAct", [] { return Forms::load<frmNoAct>(); }, { 400, 253 } },
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        // Loaded but never shown: size and title are in place from the load.
        Form* window = w.load();
        EXPECT_EQ(window->size(), w.size);
        EXPECT_EQ(window->windowTitle(), "Sorvane");
        // Unloaded so no window carries over into the next row.
        window->unload();
    }
}
