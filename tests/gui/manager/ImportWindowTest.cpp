/*
 * Tests the route import window and the pre-check window that Add Routes opens, through the
 * toolkit's form registry. The fixture scripts message boxes, turns program ending into a no-op
 * and records desktop opens in m_opened instead of launching anything. Each test places zips in
 * downloaded_routes, loads or shows windows, pumps events with settle, then checks the progress
 * bar's caption, colour and value, OK's enabled state and the shared ProgramState flags. The
 * destructor unloads the forms left open and clears the hooks, so no test sees another's windows
 * or hooks. A derived fixture repeats the setup under a simulator folder with non-ASCII
 * characters.
 */
#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "core/manager/RouteReport.h"
#include "core/manager/RoutesReport.h"
#include "gui/manager/frmInitProg.h"
#include "gui/manager/frmRoutes.h"
#include "gui/manager/frmZipCheck.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/ProcessEnder.h"
#include "support/InstalledProgramTest.h"
#include "support/RouteZip.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

// A modal window that closes as soon as it shows: the window under it
// becomes active again.
class ClosingDialog : public Form {
protected:
    void activate() override { unload(); }
};

// Notes whether OK was enabled each time the bar was painted, and what the
// bar showed when OK became enabled.
class OkWatch : public QObject {
public:
    // The watch must be built before the window is shown, or the first paint is missed and
    // enabledAtPaint cannot show OK's state at the start of the pass.
    OkWatch(CaptionProgressBar* bar, ImageButton* ok)
        : m_bar(bar)
        , m_ok(ok)
    {
        bar->installEventFilter(this);
        ok->installEventFilter(this);
    }

    // One entry per Paint event on the bar, in order. The first entry tells whether OK was already
    // enabled when the bar was first drawn.
    QList<bool> enabledAtPaint;
    // One entry per change of OK to enabled, as "caption at value", for example "Finished adding 2
    // new routes. at 100".
    QStringList barWhenEnabled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint)
            enabledAtPaint.append(m_ok->isEnabled());
        // EnabledChange arrives after the state has changed, so testing isEnabled keeps only
        // changes to enabled; disabling OK adds nothing.
        if (watched == m_ok && event->type() == QEvent::EnabledChange && m_ok->isEnabled())
            barWhenEnabled.append(m_bar->caption() + QStringLiteral(" at %1").arg(m_bar->value()));
        // Returning false lets the bar and the button still handle every event; the watch only
        // observes.
        return false;
    }

private:
    CaptionProgressBar* m_bar;
    ImageButton* m_ok;
};

class ImportWindowTest : public InstalledProgramTest {
protected:
    // The folder defaults to the fixture's usual simulator folder; AccentedImportTest passes a
    // name with accented letters. The settings point TrainSim Path at that folder, with CRLF line
    // ends and the path written as UTF-8.
    explicit ImportWindowTest(const QString& simulatorFolder = SimulatorFixture::DefaultFolder)
        : InstalledProgramTest(simulatorFolder)
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\n");
        MessageBox::reset();
        MessageBox::setScripted(true);
        // With a no-op ender, a path that would end the program returns to the test instead.
        ProcessEnder::setEnder([] {});
        // Every open is recorded and reported as a success, so the code under test never takes its
        // not-opened branch here.
        Shell::setOpener([this](const QString& target) {
            m_opened.append(target);
            return true;
        });
    }

    ~ImportWindowTest() override
    {
        // Unloads the newest form first. The loop ends only because unload removes the form from
        // Forms; otherwise the count would never fall.
        while (Forms::count() > 0)
            Forms::at(Forms::count() - 1)->unload();
        // Delivers pending deferred deletions, so objects scheduled for deletion are gone before
        // the hooks below are cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Shell::setOpener({});
        ProcessEnder::setEnder({});
        MessageBox::reset();
    }

    // Delivers posted events, then everything else pending, so work queued by a show or an
    // activation, such as the import pass, has run before the test checks.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Places the bytes in the program's downloaded_routes folder, where the import pass looks for
    // zips.
    void download(const QString& name, const QByteArray& bytes) const
    {
        putProgramFile("downloaded_routes/" + name, bytes);
    }

    // Shown on its own, the import window runs its pass as it activates.
    frmInitProg* showImportWindow()
    {
        // Forms::load alone leaves the window unshown; showModeless plus settle activates it, and
        // activation starts the pass.
        auto* window = Forms::load<frmInitProg>();
        window->showModeless();
        settle();
        return window;
    }

    // As the main window's Manage button opens it.
    frmRoutes* openRouteManager()
    {
        // Sets the simulator path before showing, as the main window does, so the manager's
        // activation checks this fixture's simulator.
        auto* routes = Forms::load<frmRoutes>();
        routes->setTrainSimPath(m_simulator.path());
        routes->showModeless();
        settle();
        return routes;
    }

    QStringList m_opened;
};

TEST_F(ImportWindowTest, OkStaysDisabledWhileThePassRunsAndTheEndIsGreen)
{
    download("Alpine.zip", routeZip("Alpine"));
    download("Coastal.zip", routeZip("Coastal"));
    auto* window = Forms::load<frmInitProg>();
    // Before it is shown, the window waits: OK disabled, hourglass cursor, report box ticked.
    EXPECT_FALSE(window->btnOK->isEnabled());
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window->chkReport->checkState(), Qt::Checked);
    OkWatch watch(window->ProgressBarUnzip, window->btnOK);

    window->showModeless();
    settle();

    // ASSERT rather than EXPECT, because first() on an empty list would not be defined.
    ASSERT_FALSE(watch.enabledAtPaint.isEmpty()) << "the bar was painted while the pass ran";
    EXPECT_FALSE(watch.enabledAtPaint.first());
    // Exactly one entry: OK became enabled once, and only after the caption and the value had
    // reached their final state.
    EXPECT_EQ(watch.barWhenEnabled, QStringList { "Finished adding 2 new routes. at 100" });
    EXPECT_TRUE(window->btnOK->isEnabled());
    EXPECT_EQ(window->ProgressBarUnzip->caption(), "Finished adding 2 new routes.");
    EXPECT_EQ(window->ProgressBarUnzip->barColor(), BarColor::Green);
    EXPECT_EQ(window->ProgressBarUnzip->value(), 100);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window->lblMessage->text(), frmInitProg::DurationNotice);
}

TEST_F(ImportWindowTest, BothWindowsWearTheirBackgroundsAndTheHourglass)
{
    auto* preCheck = Forms::load<frmZipCheck>();
    EXPECT_EQ(preCheck->size(), QSize(480, 200));
    EXPECT_EQ(preCheck->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(preCheck->ProgressBarUnzip->caption(), "Checking...");
    auto* importWindow = Forms::load<frmInitProg>();
    EXPECT_EQ(importWindow->size(), QSize(480, 240));
    EXPECT_EQ(importWindow->windowTitle(), "Sorvane");
}

TEST_F(ImportWindowTest, NothingToImportIsRed)
{
    const struct {
        bool setAside;
        const char* caption;
    } cases[] = {
        { false, "No new routes found." },
        { true, "No new routes added." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Only the flag differs between the cases; downloaded_routes stays empty. A false flag
        // gives "found", a true flag gives "added", and the bar is red at 100 either way.
        ProgramState::current().ZipsSetAside = c.setAside;

        auto* window = showImportWindow();

        EXPECT_EQ(window->ProgressBarUnzip->caption(), c.caption);
        EXPECT_EQ(window->ProgressBarUnzip->barColor(), BarColor::Red);
        EXPECT_EQ(window->ProgressBarUnzip->value(), 100);
        EXPECT_TRUE(window->btnOK->isEnabled());
        // Unloading and settling before the next case makes showImportWindow load a fresh window.
        window->unload();
        settle();
    }
}

TEST_F(ImportWindowTest, ActiveAgainTheWindowRunsThePassAgainOverNothing)
{
    download("Alpine.zip", routeZip("Alpine"));
    // Bytes that start like a zip but hold no archive: the pass sets this file aside, so only
    // Alpine counts and the caption says 1 route.
    download("Broken.zip", "PK but no archive");
    auto* window = showImportWindow();
    ASSERT_EQ(window->ProgressBarUnzip->caption(), "Finished adding 1 new route.");

    // The dialog unloads itself as soon as it activates, which hands activation back to the import
    // window and runs the pass a second time over an empty folder.
    Forms::load<ClosingDialog>()->showModal();
    settle();

    EXPECT_EQ(window->ProgressBarUnzip->caption(), "No new routes added.")
        << "a zip was set aside in this run";
    EXPECT_EQ(window->ProgressBarUnzip->barColor(), BarColor::Red);
    EXPECT_TRUE(window->btnOK->isEnabled());
}

TEST_F(ImportWindowTest, AddRoutesRunsBothWindowsAndOkGoesBackWithTheReportChoice)
{
    const struct {
        Qt::CheckState box;
        bool reportOpened;
    } cases[] = {
        { Qt::Checked, true },
        { Qt::Unchecked, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reportOpened ? "ticked" : "not ticked");
        m_opened.clear();
        // Removes the previous case's report page, so its existence afterwards shows what this
        // case wrote.
        QFile::remove(programFile("resources/Do_Not_Delete!/misc_info/routereport.html"));
        download("Alpine.zip", routeZip("Alpine"));
        // Set before the run; the Add Routes flow must leave it false again.
        ProgramState::current().ZipsSetAside = true;
        bool preCheckGone = false;
        // The callback runs when OK enables, just before the click, so preCheckGone reflects the
        // moment the import pass finished.
        ClickWhenEnabled<frmInitProg> leave(&frmInitProg::btnOK, [&](frmInitProg& window) {
            preCheckGone = Forms::find<frmZipCheck>() == nullptr;
            window.chkReport->setCheckState(c.box);
        });
        auto* routes = openRouteManager();

        // One call drives the whole chain: pre-check window, import window, OK click, then back to
        // the route manager.
        routes->cmdAddRoutes_Click();
        settle();

        EXPECT_EQ(leave.clicks(), 1);
        EXPECT_TRUE(preCheckGone) << "the pre-pass window made way for the import window";
        EXPECT_EQ(Forms::find<frmInitProg>(), nullptr);
        EXPECT_EQ(Forms::find<frmRoutes>(), routes);
        EXPECT_FALSE(ProgramState::current().ZipsSetAside);
        // False in both cases, so the report request is consumed whether or not the box was
        // ticked.
        EXPECT_FALSE(ProgramState::current().RoutesReportWanted);
        EXPECT_TRUE(QFileInfo::exists(programFile("routes/Alpine.svz")));
        EXPECT_EQ(QFileInfo::exists(programFile("resources/Do_Not_Delete!/misc_info/routereport.html")),
            c.reportOpened);
        EXPECT_EQ(m_opened,
            c.reportOpened
                ? QStringList { programFile("resources/Do_Not_Delete!/misc_info/routereporttemp.html") }
                : QStringList {});
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        routes->unload();
        settle();
    }
}

TEST_F(ImportWindowTest, ReportWantedWithoutARecordSaysSoAndStaysWanted)
{
    // No routereport record exists in this fixture, so the wanted report has no list to show.
    ProgramState::current().RoutesReportWanted = true;

    openRouteManager();

    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown().first().text, RoutesReport::NoListText);
    EXPECT_EQ(MessageBox::shown().first().title, RoutesReport::NoListTitle);
    EXPECT_EQ(MessageBox::shown().first().icon, MessageBox::Icon::None);
    // The request stays pending after the message, and nothing is opened.
    EXPECT_TRUE(ProgramState::current().RoutesReportWanted);
    EXPECT_EQ(m_opened, QStringList {});
}

// A Czech install and a German route: names beyond ASCII that Windows keeps
// in code page 1252.
class AccentedImportTest : public ImportWindowTest {
protected:
    // The path uses backslashes and includes characters outside ASCII, both in the folder name and
    // in the last letter.
    AccentedImportTest()
        : ImportWindowTest(QStringLiteral("Hry\\Vlakov\u00FD Simul\u00E1tor \u017D"))
    {
    }
};

TEST_F(AccentedImportTest, TheLibraryIndexHoldsTheRouteNameAsWindowsWritesIt)
{
    const QString name = QStringLiteral("Br\u00FCcke \u2013 Express");
    download(name + QStringLiteral(".zip"), routeZip(name));
    ClickWhenEnabled<frmInitProg> leave(&frmInitProg::btnOK);
    auto* routes = openRouteManager();

    routes->cmdAddRoutes_Click();
    settle();

    EXPECT_EQ(leave.clicks(), 1);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shownTexts().join(u'|').toStdString();
    // A missing index becomes a marker text, so the checks below fail with readable output instead
    // of dereferencing an empty optional.
    const QByteArray index = indexBytes().value_or("<missing>");
    // The literal is split after \xFC so the hex escape does not swallow the following "c". The
    // index must hold these single-byte forms and not the UTF-8 bytes of the name.
    EXPECT_TRUE(index.contains("Br\xFC"
                               "cke \x96 Express"))
        << index.toStdString();
    EXPECT_FALSE(index.contains(name.toUtf8())) << index.toStdString();
}

} // namespace
