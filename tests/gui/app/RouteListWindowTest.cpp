/*
 * Tests the main window's route list, starting from routes "alpine" and "coast" with alpine
 * recorded as loaded. RouteListWindowTest calls frmMain's handlers and sends events straight to
 * widgets. RouteListPointerTest instead drives the window through QTest, so the window system
 * routes each event. Hovering writes the route's name to the Temp record and its key to the Zip
 * record and to ProgramState. Choosing a route also updates the labels and the picture. The timers
 * for the picture, the wait, the blink and scrolling are fired by hand to step the delayed
 * behaviour. Each test opens the list with btnRouteList_Click or the arrow before hovering or
 * pressing.
 */
#include "gui/support/MainWindowFixture.h"

#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "gui/toolkit/ImageButton.h"
#include "support/FlashTarget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace LibraryIndex;

namespace {

void pressEnter(frmMain* main)
{
    // sendEvent delivers the key synchronously to the list, whatever has focus.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(main->ListRoutes, &event);
}

class RouteListWindowTest : public MainWindowFixture {
protected:
    // The list sorts by name and marks the loaded route. So row 0 is "Coastal Run" (coast) and row
    // 1 is "Zermatt Line (Loaded)" (alpine).
    RouteListWindowTest()
    {
        addRoute("alpine", "Zermatt Line");
        addRoute("coast", "Coastal Run");
        writeCurrent(Loaded, "alpine");
    }
};

TEST_F(RouteListWindowTest, OpeningFillsTheListAndCoversLoadAndExit)
{
    frmMain* main = loadMain();
    setFlashTarget("load");
    // Opening the list clears the "load" blink and hides and disables Load and Exit, which the
    // list covers.
    main->btnRouteList_Click();

    EXPECT_EQ(itemsOf(main->ListRoutes), (QStringList { "Coastal Run", "Zermatt Line (Loaded)" }));
    EXPECT_EQ(main->routeKeys(), (QStringList { "alpine", "coast" }));
    EXPECT_TRUE(main->ListRoutes->selectedItems().isEmpty()) << "nothing is highlighted after filling";
    EXPECT_TRUE(main->ListRoutes->isVisible() && main->ListRoutes->isEnabled());
    EXPECT_TRUE(main->lblRightClick->isVisible());
    for (ImageButton* covered : { main->btnLoad, main->btnExit }) {
        EXPECT_FALSE(covered->isVisible() || covered->isEnabled());
    }
    EXPECT_EQ(flashTarget(), "");

    // A second opening refills the list from scratch, so the count stays at 2.
    main->btnRouteList_Click();
    EXPECT_EQ(main->ListRoutes->count(), 2) << "a second opening refills rather than adds";
}

TEST_F(RouteListWindowTest, HoverSelectsWithoutChoosingAndThePictureFollowsLater)
{
    // The picture path is "\\routes\\hv" plus the route key plus ".jpg", as the later expectation
    // shows for row 1.
    QImage(24, 18, QImage::Format_RGB32).save(m_temp.nativePath("program/routes/hvalpine.jpg"), "JPG");
    frmMain* main = loadMain();
    main->btnRouteList_Click();

    // Row 1 is alpine. Hovering records it but leaves the labels and the picture alone; the
    // picture waits for Timer1.
    hoverItem(main, 1);

    EXPECT_EQ(readCurrent(Temp), "Zermatt Line");
    EXPECT_EQ(readCurrent(Zip), "alpine");
    EXPECT_EQ(ProgramState::current().CurrentZip, "alpine");
    EXPECT_EQ(main->lblRouteName->text(), "No route loaded.")
        << "the name keeps showing the route chosen before";
    EXPECT_EQ(main->lblLoaded->text(), "") << "the name label says nothing is chosen";
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_EQ(main->shownPicture(), "");

    // Firing Timer1 shows the pending picture and stops the timer.
    main->Timer1_Timer();
    EXPECT_EQ(main->shownPicture(), program("\\routes\\hvalpine.jpg"));
    EXPECT_FALSE(main->imgRoute->pixmap().isNull());
    EXPECT_FALSE(main->Timer1->isActive());
}

TEST_F(RouteListWindowTest, EnterChoosesTheHighlightedRouteAndLoadAndExitComeBackLater)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    // The hover sequence ends on row 1, so Enter chooses what is highlighted last, not what was
    // hovered first.
    hoverItem(main, 1);
    hoverItem(main, 0);
    hoverItem(main, 1);

    pressEnter(main);

    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
    EXPECT_EQ(main->lblLoaded->text(), "Currently loaded route");
    EXPECT_EQ(main->shownPicture(), program("\\routes\\hvalpine.jpg"))
        << "the choice shows its picture at once";
    EXPECT_EQ(readCurrent(Temp), "Zermatt Line");
    EXPECT_EQ(readCurrent(Zip), "alpine");
    EXPECT_FALSE(main->ListRoutes->isVisible() || main->ListRoutes->isEnabled());
    EXPECT_FALSE(main->lblRightClick->isVisible());
    EXPECT_FALSE(main->btnLoad->isVisible());
    // Load stays hidden until TimerWait fires; firing it restores Load and Exit and stops the
    // timer.
    EXPECT_TRUE(main->TimerWait->isActive());

    main->TimerWait_Timer();
    for (ImageButton* back : { main->btnLoad, main->btnExit }) {
        EXPECT_TRUE(back->isVisible() && back->isEnabled());
    }
    EXPECT_FALSE(main->TimerWait->isActive());
    EXPECT_EQ(flashTarget(), "");
}

TEST_F(RouteListWindowTest, APressActsOnTheItemUnderItAndOnlyTheLeftButtonChooses)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    hoverItem(main, 0);
    QWidget* viewport = main->ListRoutes->viewport();
    // sendMouse targets the viewport, so the point is the second row's centre in viewport
    // coordinates.
    const QPoint overSecond = main->ListRoutes->visualItemRect(main->ListRoutes->item(1)).center();

    setFlashTarget("load");
    // A right press moves the current row to the pressed item, clears the blink and opens
    // toolsList, while the list stays open.
    sendMouse(viewport, QEvent::MouseButtonPress, overSecond, Qt::RightButton);
    EXPECT_EQ(flashTarget(), "");
    EXPECT_EQ(main->ListRoutes->currentRow(), 1) << "the route the press landed on";
    EXPECT_TRUE(main->ListRoutes->isVisible());
    EXPECT_TRUE(main->toolsList->isVisible()) << "the right button opens the popup over that route";
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");

    // The list is closed and reopened so that the middle and left presses start again from row 0
    // highlighted.
    main->ClosePopups();
    main->btnRouteList_Click();
    hoverItem(main, 0);
    sendMouse(viewport, QEvent::MouseButtonPress, overSecond, Qt::MiddleButton);
    EXPECT_TRUE(main->ListRoutes->isVisible()) << "other buttons do nothing";
    EXPECT_EQ(main->ListRoutes->currentRow(), 0);

    sendMouse(viewport, QEvent::MouseButtonPress, overSecond, Qt::LeftButton);
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
    EXPECT_EQ(readCurrent(Zip), "alpine");
    EXPECT_FALSE(main->ListRoutes->isVisible());
}

// The window driven as the user drives it: pointer events through the window
// system, which hands each to the control under the pointer.
class RouteListPointerTest : public RouteListWindowTest {
protected:
    frmMain* openMain()
    {
        frmMain* main = loadMain();
        // QTest pointer functions take a QWindow, so the native window handle is kept for click
        // and moveTo.
        m_window = main->windowHandle();
        return main;
    }

    QPoint centreOf(const QWidget* control) const
    {
        // Converts the control's centre into coordinates of its top-level window, which QTest
        // expects.
        return control->mapTo(control->window(), control->rect().center());
    }

    QPoint overItem(const frmMain* main, int row) const
    {
        const QListWidget* list = main->ListRoutes;
        // Item rectangles are in viewport coordinates, so the centre is mapped from the viewport
        // up to the main window.
        return list->viewport()->mapTo(main, list->visualItemRect(list->item(row)).center());
    }

    void click(const QPoint& at) { QTest::mouseClick(m_window, Qt::LeftButton, {}, at); }
    void moveTo(const QPoint& at) { QTest::mouseMove(m_window, at); }

    QWindow* m_window = nullptr;
};

TEST_F(RouteListPointerTest, ASecondPressOnTheArrowRefillsTheListAndChoosesNothing)
{
    frmMain* main = openMain();
    click(centreOf(main->btnRouteList));
    ASSERT_TRUE(main->ListRoutes->isVisible());
    moveTo(overItem(main, 1));
    ASSERT_EQ(readCurrent(Temp), "Zermatt Line");
    // A route added while the list is open shows up only if the second arrow click refills the
    // list; "Bay Shuttle" sorts first.
    addRoute("bay", "Bay Shuttle");

    click(centreOf(main->btnRouteList));

    EXPECT_EQ(
        itemsOf(main->ListRoutes), (QStringList { "Bay Shuttle", "Coastal Run", "Zermatt Line (Loaded)" }));
    EXPECT_TRUE(main->ListRoutes->isVisible());
    EXPECT_EQ(main->lblRouteName->text(), "No route loaded.");
    // The arrow click chooses nothing: the labels stay unchanged, TimerWait is not started, and
    // the hovered route stays recorded.
    EXPECT_EQ(readCurrent(Temp), "Zermatt Line") << "the hover's selection stands";
    EXPECT_EQ(readCurrent(Zip), "alpine");
    EXPECT_FALSE(main->TimerWait->isActive());
}

// The strip above the first line, between the arrow and the Info button,
// is the list's top edge zone.
TEST_F(RouteListPointerTest, ThePointerAtTheTopOfTheListBesideTheButtonsScrollsUp)
{
    frmMain* main = openMain();
    click(centreOf(main->btnRouteList));
    // y=2 lies in the top edge zone and starts TimerUp; y=10 lies outside it and stops the timer.
    moveTo(main->ListRoutes->mapTo(main, QPoint(150, 2)));
    EXPECT_TRUE(main->TimerUp->isActive());
    moveTo(main->ListRoutes->mapTo(main, QPoint(150, 10)));
    EXPECT_FALSE(main->TimerUp->isActive());
}

// The list scrolls on under a pointer resting in its lower edge zone: the
// press lands on another route than the one the move highlighted.
TEST_F(RouteListPointerTest, APressWithoutAMoveChoosesTheRouteUnderThePointer)
{
    // Ten routes overflow the list, so the lower edge zone has something to scroll.
    for (const char* key : { "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8" })
        addRoute(key, QString("Route %1").arg(key));
    frmMain* main = openMain();
    click(centreOf(main->btnRouteList));
    // y=75 lies in the lower edge zone, above 70 per EdgeZonesOfTheListStartScrolling, so resting
    // there starts TimerDown.
    const QPoint edge = main->ListRoutes->mapTo(main, QPoint(150, 75));
    moveTo(edge);
    const QString highlighted = readCurrent(Temp);
    ASSERT_TRUE(main->TimerDown->isActive());
    // Two ticks scroll the list under the still pointer; the ASSERTs confirm that another route is
    // now under it.
    main->TimerDown_Timer();
    main->TimerDown_Timer();
    const QListWidgetItem* under
        = main->ListRoutes->itemAt(main->ListRoutes->viewport()->mapFrom(main, edge));
    ASSERT_NE(under, nullptr);
    ASSERT_NE(under->text(), highlighted);

    QTest::mousePress(m_window, Qt::LeftButton, {}, edge);

    EXPECT_EQ(main->lblRouteName->text(), under->text());
    EXPECT_EQ(readCurrent(Temp), under->text());
    // The Zip record holds the key, so "Route c5", for example, is recorded as "c5".
    EXPECT_EQ(readCurrent(Zip), QString(under->text()).remove("Route "));
    EXPECT_FALSE(main->ListRoutes->isVisible());
}

// Opened from the keyboard, the list appears under the pointer wherever it
// rests; what it points at is highlighted, as a move would, so that a press
// right away chooses the route the user sees under the pointer.
TEST_F(RouteListPointerTest, AListOpeningUnderARestingPointerHighlightsWhatItPointsAt)
{
    frmMain* main = openMain();
    click(centreOf(main->btnRouteList));
    const QPoint second = overItem(main, 1);
    // Clicking the form closes the list, so the keyboard can reopen it under a pointer that is
    // already resting.
    main->Form_Click();
    ASSERT_FALSE(main->ListRoutes->isVisible());
    moveTo(second);
    // Both the window's last pointer event and the global cursor are placed over row 1 before the
    // list reopens.
    QCursor::setPos(main->mapToGlobal(second));

    main->btnRouteList->setFocus();
    // Space on the focused arrow opens the list without any pointer event; row 1 must still be
    // highlighted and recorded.
    QTest::keyClick(main->btnRouteList, Qt::Key_Space);

    ASSERT_TRUE(main->ListRoutes->isVisible());
    EXPECT_EQ(main->ListRoutes->currentRow(), 1);
    EXPECT_EQ(readCurrent(Temp), "Zermatt Line");
    QTest::mousePress(m_window, Qt::LeftButton, {}, second);
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
}

TEST_F(RouteListPointerTest, APressOnInfoWhileTheListIsOpenReachesInfoAndChoosesNothing)
{
    frmMain* main = openMain();
    click(centreOf(main->btnRouteList));
    moveTo(overItem(main, 0));
    // The spy counts btnInfo's clicked signal, so the check shows the click reached the button and
    // was not taken by the list.
    QSignalSpy infoPressed(main->btnInfo, &ImageButton::clicked);

    click(centreOf(main->btnInfo));

    EXPECT_EQ(infoPressed.count(), 1);
    EXPECT_EQ(main->lblRouteName->text(), "No route loaded.");
    // Coastal Run comes from the earlier hover over row 0; the Info click chose nothing and left
    // the list open.
    EXPECT_EQ(readCurrent(Temp), "Coastal Run");
    EXPECT_FALSE(main->TimerWait->isActive());
    EXPECT_TRUE(main->ListRoutes->isVisible());
}

TEST_F(RouteListWindowTest, ClickOnTheWindowShowsWhatWasLastHighlighted)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    hoverItem(main, 0);
    main->btnManage->setFace("manageover");
    setFlashTarget("manage");

    // A release on the window itself chooses what was last highlighted. Unlike Enter, it leaves
    // lblLoaded empty and only queues the picture on Timer1.
    sendMouse(main, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);

    EXPECT_EQ(main->lblRouteName->text(), "Coastal Run");
    EXPECT_EQ(main->lblLoaded->text(), "");
    EXPECT_EQ(main->pendingPicture(), program("\\routes\\hvcoast.jpg"));
    EXPECT_TRUE(main->Timer1->isActive());
    // The choice resets the Manage face to off and clears the blink.
    EXPECT_EQ(main->btnManage->faceName(), "manageoff");
    EXPECT_EQ(flashTarget(), "");
    EXPECT_FALSE(main->ListRoutes->isVisible() || main->lblRightClick->isVisible());
    for (ImageButton* back : { main->btnLoad, main->btnExit }) {
        EXPECT_TRUE(back->isVisible() && back->isEnabled()) << "they come back at once";
    }
}

TEST_F(RouteListWindowTest, ClickOnTheHintRefreshesButAClickOnALabelDoesNot)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    hoverItem(main, 1);

    // The point is the label's centre in window coordinates, delivered to the window, and it
    // leaves the list open.
    sendMouse(main, QEvent::MouseButtonRelease, main->lblRouteName->geometry().center(), Qt::LeftButton);
    EXPECT_TRUE(main->ListRoutes->isVisible());

    // The same release on the hint label chooses the highlighted route and sets lblLoaded as Enter
    // does.
    sendMouse(main->lblRightClick, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton);
    EXPECT_FALSE(main->ListRoutes->isVisible());
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
    EXPECT_EQ(main->lblLoaded->text(), "Currently loaded route");
}

TEST_F(RouteListWindowTest, EdgeZonesOfTheListStartScrolling)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    // y is in the list's coordinates: 71 to 79 start scrolling down, 4 to 70 start nothing, and 3
    // starts scrolling up.
    const struct {
        int y;
        bool down;
        bool up;
    } cases[] = {
        { 71, true, false },
        { 70, false, false },
        { 4, false, false },
        { 3, false, true },
        { 79, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // Both timers are started first, so a false expectation shows that the move stopped the
        // timer.
        main->TimerUp->start();
        main->TimerDown->start();
        main->ListRoutes_MouseMove(QPoint(20, c.y));
        EXPECT_EQ(main->TimerDown->isActive(), c.down);
        EXPECT_EQ(main->TimerUp->isActive(), c.up);
    }
}

TEST_F(RouteListWindowTest, PointerBelowTheLastItemLeavesTheHighlight)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    hoverItem(main, 0);
    const int belowLast = main->ListRoutes->visualItemRect(main->ListRoutes->item(1)).bottom() + 6;
    // The point below the last row must stay above the lower edge zone, or scrolling would
    // interfere with the test.
    ASSERT_LT(belowLast, 70);

    // ListRoutes_MouseMove takes a point in the list's own frame, so the viewport point is mapped
    // into it. An empty spot keeps row 0 highlighted and recorded.
    main->ListRoutes_MouseMove(main->ListRoutes->viewport()->mapTo(main->ListRoutes, QPoint(20, belowLast)));

    EXPECT_EQ(main->ListRoutes->currentRow(), 0);
    EXPECT_EQ(readCurrent(Temp), "Coastal Run");
}

TEST_F(RouteListWindowTest, ScrollTimersMoveTheTopLineWithinTheList)
{
    for (const char* key : { "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8" }) {
        addRoute(key, QString("Route %1").arg(key));
    }
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    // Pending events are processed so that the list is laid out and the scroll bar has its range
    // before the ticks.
    processPendingEvents();
    QScrollBar* top = main->ListRoutes->verticalScrollBar();
    ASSERT_GT(top->maximum(), 1);

    // TimerUp at the top stays at 0. Two downs reach 2 and one up returns to 1. Twenty downs stop
    // at the maximum instead of passing it.
    main->TimerUp_Timer();
    EXPECT_EQ(top->value(), 0);
    main->TimerDown_Timer();
    main->TimerDown_Timer();
    EXPECT_EQ(top->value(), 2);
    main->TimerUp_Timer();
    EXPECT_EQ(top->value(), 1);
    for (int tick = 0; tick < 20; ++tick) {
        main->TimerDown_Timer();
    }
    EXPECT_EQ(top->value(), top->maximum());
}

TEST_F(RouteListWindowTest, EmptyLibraryOffersToAddRoutesAndChoosingItPointsAtManage)
{
    for (const char* key : { "alpine", "coast" }) {
        // The result is discarded because a route file may already be missing.
        static_cast<void>(
            FileSystem::removeFile(program(QString("\\routes\\%1.svz").arg(key)))); // may not be there
    }
    const struct {
        const char* flashBefore;
        const char* flashAfter;
    } cases[] = {
        { "", "manage" },
        { "options", "options" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flashBefore);
        // Each case resets the loaded record, so the first case's choice does not carry into the
        // second.
        writeCurrent(Loaded, "No Data!");
        frmMain* main = loadMain();
        main->btnRouteList_Click();
        EXPECT_EQ(itemsOf(main->ListRoutes), QStringList { "You'll have to add some routes!" });
        // An empty library shows only the placeholder line and writes no index file.
        EXPECT_FALSE(FileSystem::exists(index()));

        hoverItem(main, 0);
        pressEnter(main);
        EXPECT_EQ(main->lblRouteName->text(), "You'll have to add some routes!");
        // Choosing the placeholder shows the default picture and leaves the Zip record at "No
        // Data!".
        EXPECT_EQ(readCurrent(Zip), "No Data!");
        EXPECT_EQ(main->shownPicture(), program("\\resources\\Do_Not_Delete!\\misc_info\\svdefault.jpg"));

        setFlashTarget(c.flashBefore);
        main->lblLoaded->setText("Currently loaded route");
        // Firing TimerWait after choosing the placeholder points the blink at Manage when none was
        // set, keeps an existing "options" target, and clears lblLoaded.
        main->TimerWait_Timer();
        EXPECT_EQ(flashTarget(), c.flashAfter);
        EXPECT_EQ(main->lblLoaded->text(), "");
        main->unload();
    }
}

} // namespace
