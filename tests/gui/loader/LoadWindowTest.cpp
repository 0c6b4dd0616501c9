/*
 * Presses Load in the main window and checks the load window from the end of its pass until the
 * user leaves it: what the bar and message show, whether the main window's six buttons are held
 * meanwhile, which pending dialogs OK opens and in what order, and that the close box waits for
 * the finish. The fixture marks the welcome done, makes the slot's SHAPES folder and files a
 * one-tile Alpine archive. Every test goes through loadFromMainWindow, whose callback sees the
 * load window just before it is left by OK or its close box.
 */
#include "gui/support/LoaderWindowsFixture.h"

#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/loader/LoadPass.h"
#include "gui/app/frmMain.h"
#include "gui/loader/frmCustomConsist.h"
#include "gui/loader/frmCustomMessage.h"
#include "gui/loader/frmLoad.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ImageButton.h"
#include "support/ZipBuilder.h"

#include <QLabel>

namespace {

// Presses the load window's close box each time the window repaints while
// its OK still waits for the end of the pass.
class CloseWhileTheLoadWorks : public QObject {
public:
    // Installed on the whole application, since the load window does not exist yet when this is
    // made.
    CloseWhileTheLoadWorks() { QCoreApplication::instance()->installEventFilter(this); }
    // Removed on destruction, so later tests run without it.
    ~CloseWhileTheLoadWorks() override { QCoreApplication::instance()->removeEventFilter(this); }

    int attempts() const { return m_attempts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        frmLoad* load = Forms::find<frmLoad>();
        // Closes only on paints of the load window while its OK is disabled, that is while the
        // pass runs; once OK is enabled the filter stops acting.
        if (event->type() == QEvent::Paint && load && watched == load && !load->btnOK->isEnabled()) {
            ++m_attempts;
            // Each close is counted; the window has to ignore it until the pass ends.
            load->close();
        }
        // Hands the event on, so the paint still happens.
        return QObject::eventFilter(watched, event);
    }

private:
    int m_attempts = 0;
};

class LoadWindowTest : public LoaderWindowsFixture {
protected:
    LoadWindowTest()
    {
        // Marks the welcome as done before any load.
        ProgramState::current().WelcomeDone = true;
        m_temp.createFolder(simulator("ROUTES/Sorvn-route/SHAPES"));
        // A readable one-tile archive; one case replaces it with bytes that are no archive.
        putAlpineArchive(ZipBuilder().file("Alpine/Tiles/a.t", "a").build());
    }

    void putAlpineArchive(const QByteArray& zip) const
    {
        // An assertion in this void helper ends only the helper on failure; the test then goes on
        // with whatever archive was there before.
        ASSERT_TRUE(ZipBuilder::write(m_temp.nativePath(QStringLiteral("program/routes/Alpine.svz")), zip));
    }

    static QList<ImageButton*> mainButtons(const frmMain& main)
    {
        // Six buttons, matching the six-entry lists the tests compare against.
        return { main.btnLoad, main.btnExit, main.btnManage, main.btnOptions, main.btnInfo,
            main.btnRouteList };
    }
    // The buttons' enabled states, in the same order as the buttons.
    static QList<bool> enabled(const QList<ImageButton*>& buttons)
    {
        QList<bool> states;
        for (const ImageButton* button : buttons)
            states.append(button->isEnabled());
        return states;
    }

    using Leave = ClickWhenEnabled<frmLoad>::Leave;

    // Presses Load in the main window; beforeOk sees the load window when the
    // pass has ended, just before the user leaves it by OK or its close box.
    // The main window stays up from one load to the next.
    frmMain* loadFromMainWindow(const std::function<void(frmLoad&)>& beforeOk, Leave leave = Leave::ByButton)
    {
        // Handing the loaded Alpine back empties its library activities, which
        // no later step of the load fills again yet.
        putProgramFile("routes/activities/activities/Alpine/a.act");
        // A main window from an earlier call is reused, so its buttons' states carry over from one
        // case to the next.
        frmMain* main = Forms::find<frmMain>();
        if (!main) {
            main = Forms::load<frmMain>();
            main->showModeless();
            processPendingEvents();
        }
        // Made before Load is pressed, so it is watching when the load window appears; beforeOk
        // runs just before the leave.
        ClickWhenEnabled<frmLoad> user(&frmLoad::btnOK, beforeOk, leave);
        main->btnLoad_Click();
        processPendingEvents();
        // Exactly one leave per load: a second would mean a second load window.
        EXPECT_EQ(user.clicks(), 1);
        return main;
    }
};

TEST_F(LoadWindowTest, HoldsTheMainWindowsButtonsUntilOkAndShowsTheFinish)
{
    // Six entries, one for each main-window button.
    const QList<bool> allDisabled(6, false);
    const QList<bool> allEnabled(6, true);
    const struct {
        const char* name;
        std::optional<QByteArray> archive; // none: the fixture's readable one
        QString caption; // its beginning
        long color;
        bool closingMessage;
    } cases[] = {
        { "loads", std::nullopt, LoadPass::FinishedCaption, BarColor::Green, true },
        { "archive cannot be read", QByteArray("not a zip"),
            "The route archive cannot be read: ", BarColor::Red, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unreadable archive replaces the fixture's; the readable case has to run first,
        // because only the fixture's constructor puts the readable one.
        if (c.archive)
            putAlpineArchive(*c.archive);
        QList<bool> whileLoaded;
        frmMain* main = loadFromMainWindow([&](frmLoad& load) {
            // Read while the load window is still up.
            whileLoaded = enabled(mainButtons(*Forms::find<frmMain>()));
            EXPECT_TRUE(load.ProgressBarUnzip->caption().startsWith(c.caption))
                << load.ProgressBarUnzip->caption().toStdString();
            EXPECT_EQ(load.ProgressBarUnzip->barColor(), c.color);
            // The closing message shows only after the load that succeeds, and then the route name
            // is hidden.
            EXPECT_EQ(load.lblMessage->isVisible(), c.closingMessage);
            if (c.closingMessage) {
                EXPECT_EQ(load.lblMessage->text(), LoadPass::closingMessage("Alpine Pass"));
                EXPECT_FALSE(load.lblRouteName->isVisible());
            }
            // The busy cursor is gone by the time OK is enabled.
            EXPECT_EQ(load.cursor().shape(), Qt::ArrowCursor);
        });

        // Buttons are held during the load that succeeds and left free when the archive cannot be
        // read.
        EXPECT_EQ(whileLoaded, c.closingMessage ? allDisabled : allEnabled);
        // After the leave every button is free again.
        EXPECT_EQ(enabled(mainButtons(*main)), allEnabled);
        EXPECT_EQ(Forms::find<frmLoad>(), nullptr);
        // The main window stays loaded after the load window goes.
        EXPECT_TRUE(main->isLoaded());
    }
}

TEST_F(LoadWindowTest, OkShowsTheDialogsTheLoadLeftPending)
{
    const struct {
        const char* name;
        bool consist;
        bool message;
        QStringList shown;
    } cases[] = {
        { "neither", false, false, {} },
        { "consist only", true, false, { "frmCustomConsist" } },
        { "message only", false, true, { "frmCustomMessage" } },
        { "consist, then message", true, true, { "frmCustomConsist", "frmCustomMessage" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        // Each dialog is answered with OK as it shows, and its name is recorded in order.
        AnswerWhenShown<frmCustomConsist> consist(
            &frmCustomConsist::btnOK, [&](frmCustomConsist&) { shown.append("frmCustomConsist"); });
        AnswerWhenShown<frmCustomMessage> message(&frmCustomMessage::btnOK, [&](frmCustomMessage&) {
            shown.append("frmCustomMessage");
            EXPECT_FALSE(ProgramState::current().CustomMessagePending) << "used up as the message shows";
        });

        // The flags as the load's later steps leave them.
        frmMain* main = loadFromMainWindow([&](frmLoad&) {
            // Set just before the leave, so they are what OK finds.
            ProgramState::current().ConsistInstalled = c.consist;
            ProgramState::current().CustomMessagePending = c.message;
        });

        // Consist before message when both are pending.
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(ProgramState::current().CustomMessagePending);
        // Only the main window is left loaded.
        EXPECT_EQ(Forms::loaded(), QList<Form*> { main });
    }
}

// Closing the window must neither cut the load short nor leave the main
// window's buttons held: while the load works the close box does nothing,
// afterwards it does what OK does.
TEST_F(LoadWindowTest, CloseBoxWaitsForTheEndThenDoesWhatOkDoes)
{
    QStringList shown;
    AnswerWhenShown<frmCustomConsist> consist(
        &frmCustomConsist::btnOK, [&](frmCustomConsist&) { shown.append("frmCustomConsist"); });
    AnswerWhenShown<frmCustomMessage> message(
        &frmCustomMessage::btnOK, [&](frmCustomMessage&) { shown.append("frmCustomMessage"); });
    // Lives through the whole load, so each paint during the pass tries to close the window.
    CloseWhileTheLoadWorks impatient;

    QString caption;
    frmMain* main = loadFromMainWindow(
        [&](frmLoad& load) {
            // Read once the pass has ended, before the leave.
            caption = load.ProgressBarUnzip->caption();
            ProgramState::current().ConsistInstalled = true;
            ProgramState::current().CustomMessagePending = true;
        },
        Leave::ByCloseBox);

    // At least one close came while the pass still ran.
    EXPECT_GT(impatient.attempts(), 0);
    EXPECT_EQ(caption, LoadPass::FinishedCaption) << "the load ran to its end";
    // The close box opens the same dialogs, in the same order, as OK.
    EXPECT_EQ(shown, (QStringList { "frmCustomConsist", "frmCustomMessage" }));
    EXPECT_EQ(enabled(mainButtons(*main)), QList<bool>(6, true));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { main });
}

} // namespace
