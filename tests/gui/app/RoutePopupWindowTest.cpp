/*
 * Tests the main window's route-list right-click popup, the route info document list, and how the
 * lists and the route label stay readable. Each fixture puts routes on disk with MainWindowFixture
 * helpers, and loadMain then opens frmMain. The tests drive the window through mouse events sent
 * to list viewports or by calling click handlers directly. They then check which widgets are
 * visible or enabled, the message boxes MessageBox recorded, the files left on disk and the paths
 * collected in m_opened. The popup is two lists: toolsListHeader names the route, and toolsList
 * holds the question row followed by Yes and No.
 */
#include "gui/support/MainWindowFixture.h"

#include "core/app/IndexStockFiles.h"
#include "core/app/RoutePopup.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "gui/toolkit/ElidedLabel.h"
#include "gui/toolkit/ImageButton.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace LibraryIndex;

namespace {

// Two routes, Zermatt loaded; each route's items on disk.
class RoutePopupWindowTest : public MainWindowFixture {
protected:
    // The case table below relies on Coastal Run listing at row 0 and Zermatt Line at row 1.
    RoutePopupWindowTest()
    {
        addRoute("alpine", "Zermatt Line");
        addRoute("coast", "Coastal Run");
        // Marking alpine as loaded gives its header the "(Loaded)" suffix, and its popup asks
        // about making it permanent instead of removing it.
        writeCurrent(Loaded, "alpine");
    }

    // The list opened and the item right-clicked, as the pointer does it.
    frmMain* rightClick(int row)
    {
        frmMain* main = loadMain();
        // No pointer resting over the list highlights an item as it opens.
        QCursor::setPos(main->mapToGlobal(QPoint(5, 5)));
        main->btnRouteList_Click();
        // The right-click acts on the highlighted item, so the row is hovered first; a negative
        // row skips this, leaving nothing highlighted.
        if (row >= 0)
            hoverItem(main, row);
        // For a negative row the click lands 3 pixels above the viewport's bottom edge, below both
        // route rows, so it hits no route.
        const QRect place = row >= 0
            ? main->ListRoutes->visualItemRect(main->ListRoutes->item(row))
            : QRect(QPoint(5, main->ListRoutes->viewport()->height() - 3), QSize(1, 1));
        sendMouse(main->ListRoutes->viewport(), QEvent::MouseButtonPress, place.center(), Qt::RightButton);
        return main;
    }

    // Moves and presses both aim at this centre point, so a hover and the press that follows it
    // land on the same toolsList item.
    static QPoint lineOf(frmMain* main, int row)
    {
        return main->toolsList->visualItemRect(main->toolsList->item(row)).center();
    }

    static void pointAt(frmMain* main, int row)
    {
        sendMouse(main->toolsList->viewport(), QEvent::MouseMove, lineOf(main, row));
    }

    static void press(frmMain* main, int row)
    {
        sendMouse(main->toolsList->viewport(), QEvent::MouseButtonPress, lineOf(main, row), Qt::LeftButton);
    }

    // Both popup lists must be visible; either one alone does not count as an open popup.
    static bool popupOpen(const frmMain* main)
    {
        return main->toolsList->isVisible() && main->toolsListHeader->isVisible();
    }
};

TEST_F(RoutePopupWindowTest, RightClickAsksToRemoveARouteAndToMakeTheLoadedOnePermanent)
{
    const struct {
        int row;
        QStringList header;
        QString question;
    } cases[] = {
        { 0, { "Route Name: Coastal Run", "Zipfile Name: coast" }, RoutePopup::RemoveQuestion },
        { 1, { "Route Name: Zermatt Line (Loaded)", "Zipfile Name: alpine" }, RoutePopup::PermanentQuestion },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Each pass opens a fresh window, which unload closes at the end of the pass.
        frmMain* main = rightClick(c.row);

        ASSERT_TRUE(popupOpen(main));
        EXPECT_EQ(itemsOf(main->toolsListHeader), c.header);
        EXPECT_EQ(itemsOf(main->toolsList), (QStringList { c.question, " Yes", " No" }));
        // While the popup is up, the route list stays on screen but takes no input.
        EXPECT_TRUE(main->ListRoutes->isVisible());
        EXPECT_FALSE(main->ListRoutes->isEnabled());
        EXPECT_TRUE(main->lblRightClick->isVisible());
        // Every main button except Help is locked while the popup waits for an answer.
        for (ImageButton* locked : { main->btnLoad, main->btnExit, main->btnManage, main->btnRouteList,
                 main->btnOptions, main->btnInfo })
            EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
        EXPECT_TRUE(main->btnHelp->isEnabled());
        // mid(12) drops the 12 characters of "Route Name: ", so "Route Name: Zermatt Line
        // (Loaded)" becomes "Zermatt Line (Loaded)" and then "Zermatt Line".
        EXPECT_EQ(main->lblRouteName->text(), c.header.first().mid(12).remove(" (Loaded)"));
        main->unload();
    }
}

TEST_F(RoutePopupWindowTest, NothingOpensOverTheEmptyLibrariesItemOrWithNothingHighlighted)
{
    // The pointer rests on no item, so the click has nothing to act on and the list simply closes.
    frmMain* main = rightClick(-1);
    EXPECT_FALSE(popupOpen(main));
    EXPECT_FALSE(main->ListRoutes->isVisible()) << "the list closes";
    main->unload();

    // With both route files gone, the only entry left in the list is the AddSomeRoutes line, and
    // row 0 is that line.
    for (const char* key : { "alpine", "coast" })
        EXPECT_TRUE(FileSystem::removeFile(program(QString("\\routes\\%1.svz").arg(key))));
    main = rightClick(0);
    ASSERT_EQ(itemsOf(main->ListRoutes), QStringList { AddSomeRoutes });
    EXPECT_FALSE(popupOpen(main));
    EXPECT_TRUE(main->ListRoutes->isVisible() && main->ListRoutes->isEnabled()) << "the list stays open";
}

TEST_F(RoutePopupWindowTest, HoverNeverHighlightsTheQuestionAndAClickThereOnlyHidesTheHint)
{
    frmMain* main = rightClick(0);
    pointAt(main, RoutePopup::YesRow);
    // Once the pointer has moved from Yes to the question row, the current row stays on Yes and
    // the question is never selected.
    EXPECT_EQ(main->toolsList->currentRow(), RoutePopup::YesRow);
    pointAt(main, RoutePopup::QuestionRow);
    EXPECT_EQ(main->toolsList->currentRow(), RoutePopup::YesRow);
    EXPECT_FALSE(main->toolsList->item(RoutePopup::QuestionRow)->isSelected());

    // A press on the question row hides only the right-click hint; the popup stays and no dialog
    // appears.
    press(main, RoutePopup::QuestionRow);
    EXPECT_FALSE(main->lblRightClick->isVisible());
    EXPECT_TRUE(popupOpen(main));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(RoutePopupWindowTest, NoInThePopupOrInTheQuestionKeepsTheRightClickedRouteSelected)
{
    // The false pass presses No in the popup; the true pass presses Yes and leaves the
    // confirmation at its default No. Either way Coastal Run stays shown, stays the current zip,
    // and its file stays.
    for (const bool inQuestion : { false, true }) {
        SCOPED_TRACE(inQuestion);
        MessageBox::reset();
        MessageBox::setScripted(true); // unanswered, the question takes its default: No
        frmMain* main = rightClick(0);

        press(main, inQuestion ? RoutePopup::YesRow : RoutePopup::NoRow);

        EXPECT_FALSE(popupOpen(main));
        EXPECT_FALSE(main->ListRoutes->isVisible());
        EXPECT_FALSE(main->lblRightClick->isVisible());
        EXPECT_EQ(main->lblRouteName->text(), "Coastal Run");
        EXPECT_EQ(readCurrent(Zip), "coast");
        EXPECT_TRUE(FileSystem::exists(program("\\routes\\coast.svz")));
        if (inQuestion) {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            const MessageBox::Shown asked = MessageBox::shown().first();
            // The confirmation names the route and has No as its default button.
            EXPECT_EQ(asked.text, "Are you sure you want to completely remove Coastal Run from Sorvane?");
            EXPECT_EQ(asked.title, "Remove route?");
            EXPECT_EQ(asked.icon, MessageBox::Icon::Exclamation);
            EXPECT_EQ(asked.defaultButton, MessageBox::Answer::No);
        }
        main->unload();
    }
}

TEST_F(RoutePopupWindowTest, YesTwiceRemovesTheRouteAndShowsTheLoadedOneAgain)
{
    frmMain* main = rightClick(0);
    // The first Yes is the popup row and the second answers the confirmation.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);

    press(main, RoutePopup::YesRow);

    EXPECT_EQ(MessageBox::shownTexts().last(), "Coastal Run has been removed from Sorvane.");
    EXPECT_FALSE(FileSystem::exists(program("\\routes\\coast.svz")));
    EXPECT_FALSE(popupOpen(main));
    EXPECT_FALSE(main->lblRightClick->isVisible());
    // After the removal the label falls back to the loaded route, and the load controls and Timer1
    // come back.
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
    EXPECT_EQ(main->lblLoaded->text(), "Currently loaded route");
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_TRUE(main->btnLoad->isEnabled() && main->btnLoad->isVisible());
}

TEST_F(RoutePopupWindowTest, MakingPermanentAsksWithTheNameFollowedByTwoBlanks)
{
    frmMain* main = rightClick(1);
    ASSERT_TRUE(popupOpen(main));

    // No answer is scripted here; the file staying and PermanentMode staying false show that the
    // question ended as No.
    press(main, RoutePopup::YesRow);

    ASSERT_EQ(MessageBox::shown().size(), 1);
    const MessageBox::Shown asked = MessageBox::shown().first();
    EXPECT_EQ(asked.title, "Make route permanent?");
    EXPECT_EQ(asked.defaultButton, MessageBox::Answer::No);
    EXPECT_TRUE(
        asked.text.startsWith("A route may be made permanent for one of two reasons:\r\n\r\n1. To allow"));
    // The route name is followed by two spaces before "into", and the test holds that spacing
    // exactly.
    EXPECT_TRUE(asked.text.endsWith("\r\n\r\nAre you sure you want to permanently install Zermatt Line  into "
                                    "Train Simulator?"));
    EXPECT_TRUE(FileSystem::exists(program("\\routes\\alpine.svz"))) << "No was the answer";
    EXPECT_FALSE(ProgramState::current().PermanentMode);
}

// Each route's documents, as the import left them.
class InfoListTest : public MainWindowFixture {
protected:
    InfoListTest()
    {
        addRoute("coast", "Coastal Run");
        // The entries mix upper-case and lower-case extensions, an executable and a dot-file, to
        // test which documents the list keeps.
        for (const char* name : { "readme.TXT", "map.gif", "setup.exe", ".hidden.txt", "Alpha.html" })
            m_temp.createFile(QString("program/routes/route_info/coast/") + name, "doc");
        // A folder whose name looks like a text document must not be listed as a document.
        m_temp.createFolder("program/routes/route_info/coast/folder.txt");
    }
};

TEST_F(InfoListTest, ListsTheDocumentsOfTheShownRouteAndAClickOpensOne)
{
    frmMain* main = loadMain();
    main->btnInfo_Click();
    // With no route name on the label there is no route to look up, so the list stays closed.
    EXPECT_FALSE(main->infoList->isVisible()) << "nothing while no route is shown";

    main->lblRouteName->setText("Coastal Run");
    main->btnInfo_Click();

    ASSERT_TRUE(main->infoList->isVisible() && main->infoList->isEnabled());
    // Of the six entries only three are listed, in this order; setup.exe, .hidden.txt and the
    // folder named folder.txt are left out.
    EXPECT_EQ(itemsOf(main->infoList), (QStringList { "Alpha.html", "map.gif", "readme.TXT" }));
    // The shown name Coastal Run is resolved back to its zip key, coast.
    EXPECT_EQ(ProgramState::current().CurrentZip, "coast");
    EXPECT_TRUE(main->btnLoad->isVisible()) << "Load and Exit stay where they are";

    // Row 1 is map.gif; the move comes before the press so that the press acts on a hovered item.
    const QPoint overMap = main->infoList->visualItemRect(main->infoList->item(1)).center();
    sendMouse(main->infoList->viewport(), QEvent::MouseMove, overMap);
    sendMouse(main->infoList->viewport(), QEvent::MouseButtonPress, overMap, Qt::LeftButton);

    EXPECT_EQ(m_opened, QStringList { m_temp.nativePath("program/routes/route_info/coast/map.gif") });
    // Opening a document closes the list, disables it and starts TimerWait.
    EXPECT_FALSE(main->infoList->isVisible() || main->infoList->isEnabled());
    EXPECT_TRUE(main->TimerWait->isActive());
}

TEST_F(InfoListTest, ARouteWithoutDocumentsOrKeyListsNothing)
{
    frmMain* main = loadMain();
    // The first name matches no route, so there is no key. The second has a key, but its
    // route_info folder is deleted first; DelTree reporting 0 is taken as success.
    for (const char* name : { "Nameless Route", "Coastal Run" }) {
        SCOPED_TRACE(name);
        if (QString(name) == "Coastal Run") {
            EXPECT_EQ(DelTree(program("\\routes\\route_info\\coast")), 0);
        }
        main->lblRouteName->setText(name);
        main->btnInfo_Click();
        EXPECT_TRUE(main->infoList->isVisible());
        EXPECT_EQ(main->infoList->count(), 0);
        // A press on an empty list must open nothing.
        sendMouse(main->infoList->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

TEST_F(InfoListTest, TheHiddenMakeListButtonWritesTheStockFileList)
{
    frmMain* main = loadMain();
    EXPECT_FALSE(main->Command1->isVisible());
    EXPECT_FALSE(main->Command1->isEnabled());
    EXPECT_EQ(main->Command1->text(), "Make List");
    ProgramState::current().TrainSimPath = m_simulator.path();
    // One stock shape under the simulator's TEMPLATE folder, plus an existing trains folder, is
    // enough for the button to write the list without any message.
    ASSERT_TRUE(FileSystem::writeFile(m_simulator.path() + "\\TEMPLATE\\Shapes\\a.s", "stock"));
    ASSERT_TRUE(FileSystem::makePath(ProgramFolder::trainsFolder()));

    main->Command1_Click();

    EXPECT_TRUE(FileSystem::exists(StockFileList::file()));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

// The arrow and the Info button stay on top of the lists that open where
// they stand; every line and the scroll bar stay clear of them, and a name
// too long for its place stays readable.
class ReadableListsTest : public MainWindowFixture {
protected:
    ReadableListsTest()
    {
        // Eight short routes plus the long one are more than the list can show, so a scroll bar is
        // needed (checked further down).
        for (int k = 1; k <= 8; ++k)
            addRoute(QString("r%1").arg(k), QString("Route %1").arg(k));
        addRoute("long", LongName);
    }

    inline static const QString LongName
        = "The Great Western Mainline Extended Edition 2024 with every branch line of the valley";
};

TEST_F(ReadableListsTest, NoLineOrScrollBarLiesUnderTheButtonsAndLongNamesWrap)
{
    frmMain* main = loadMain();
    main->btnRouteList_Click();
    main->lblRouteName->setText("Route 1");
    main->btnInfo_Click();
    for (QListWidget* list : { main->ListRoutes, main->infoList }) {
        SCOPED_TRACE(list->objectName().toStdString());
        // Each list is shown explicitly and events are processed, so the geometry is final before
        // it is measured.
        list->show();
        processPendingEvents();
        const QRect buttons = main->btnRouteList->geometry().united(main->btnInfo->geometry());
        const QWidget* viewport = list->viewport();
        // The top of the viewport must lie below the lower edge of the area covered by the
        // route-list and Info buttons together.
        EXPECT_GT(viewport->mapTo(main, QPoint(0, 0)).y(), buttons.bottom());
        const QScrollBar* bar = list->verticalScrollBar();
        if (bar->isVisible()) {
            EXPECT_GT(bar->mapTo(main, QPoint(0, 0)).y(), buttons.bottom());
        }
    }
    EXPECT_GT(main->ListRoutes->verticalScrollBar()->maximum(), 0) << "the routes need the scroll bar";
    // value(0) gives null when nothing matches, so the assertion stops the test before the pointer
    // is used.
    const QListWidgetItem* longItem = main->ListRoutes->findItems(LongName, Qt::MatchExactly).value(0);
    ASSERT_NE(longItem, nullptr);
    const QRect longLine = main->ListRoutes->visualItemRect(longItem);
    EXPECT_LE(longLine.width(), main->ListRoutes->viewport()->width());
    // The long name fits the viewport's width but takes more height than a one-line row, so it
    // wraps.
    EXPECT_GT(longLine.height(), main->ListRoutes->visualItemRect(main->ListRoutes->item(0)).height())
        << "it wraps onto a second line";
}

TEST_F(ReadableListsTest, ALongNameEndsInAnEllipsisWhereItHasOneLineAndShowsWholeInTheTooltip)
{
    frmMain* main = loadMain();
    auto* name = qobject_cast<ElidedLabel*>(main->lblRouteName);
    ASSERT_NE(name, nullptr);
    name->setText("Route 1");
    EXPECT_EQ(name->shownText(), "Route 1");

    name->setText(LongName);
    EXPECT_EQ(name->text(), LongName) << "the window reads the whole name";
    // QChar 0x2026 is the horizontal ellipsis; the shown text is cut so that its pixel width fits
    // the label's contents rect, while text() keeps the full name.
    EXPECT_TRUE(name->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->contentsRect().width());

    main->btnRouteList_Click();
    const int row = main->ListRoutes->row(main->ListRoutes->findItems(LongName, Qt::MatchExactly).value(0));
    hoverItem(main, row);
    sendMouse(main->ListRoutes->viewport(), QEvent::MouseButtonPress,
        main->ListRoutes->visualItemRect(main->ListRoutes->item(row)).center(), Qt::RightButton);
    const QListWidgetItem* header = main->toolsListHeader->item(0);
    ASSERT_NE(header, nullptr);
    // The popup header is shortened the same way, and its tooltip carries the full "Route Name: "
    // line.
    EXPECT_TRUE(header->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(header->toolTip(), "Route Name: " + LongName);
    EXPECT_EQ(main->toolsListHeader->item(1)->text(), "Zipfile Name: long");
}

} // namespace
