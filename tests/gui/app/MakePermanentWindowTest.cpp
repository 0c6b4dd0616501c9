/*
 * Loads Alpine, makes it permanent through the route list's right-click menu, and checks that the
 * Clean window names the route, the slot becomes Alpine's folder, and the program forgets the
 * route.
 */
#include "gui/support/ClickWhenEnabled.h"
#include "gui/support/LoaderWindowsFixture.h"

#include "core/app/RoutePopup.h"
#include "core/common/ProgramState.h"
#include "gui/loader/frmCleanUp.h"

#include <QCursor>
#include <QLabel>

using namespace LibraryIndex;

namespace {

// Alpine, loaded, right-clicked in the route list and made permanent: the
// main window hands over to the Clean window, which names the route.
TEST_F(LoaderWindowsFixture, MakingTheLoadedRoutePermanentHandsOverToTheCleanWindow)
{
    // Points the program at the test's simulator, so the permanent install writes there.
    ProgramState::current().TrainSimPath = m_simulator.path();
    QString cleanMessage;
    ClickWhenEnabled<frmCleanUp> leave(
        &frmCleanUp::btnOK, [&](frmCleanUp& clean) { cleanMessage = clean.lblMessage->text(); });
    frmMain* main = loadMain();
    QCursor::setPos(main->mapToGlobal(QPoint(5, 5)));
    main->btnRouteList_Click();
    hoverItem(main, 0);
    sendMouse(main->ListRoutes->viewport(), QEvent::MouseButtonPress,
        main->ListRoutes->visualItemRect(main->ListRoutes->item(0)).center(), Qt::RightButton);
    ASSERT_EQ(itemsOf(main->toolsList).value(0), RoutePopup::PermanentQuestion);
    // Queues Yes for the next message box the action raises.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);

    const QPoint yes = main->toolsList->visualItemRect(main->toolsList->item(RoutePopup::YesRow)).center();
    sendMouse(main->toolsList->viewport(), QEvent::MouseButtonPress, yes, Qt::LeftButton);
    processPendingEvents();

    EXPECT_EQ(leave.clicks(), 1);
    EXPECT_EQ(
        cleanMessage, "Sorvane is now permanently installing the route.\r\nThis may take a few minutes...");
    // The second message shown is the one that confirms the installation.
    EXPECT_EQ(MessageBox::shownTexts().value(1),
        "Alpine Pass has been permanently installed into Train Simulator and removed from Sorvane.");
    EXPECT_FALSE(ProgramState::current().PermanentMode);
    // The old slot content now sits under ROUTES/Alpine, and a fresh slot was built in its place.
    EXPECT_TRUE(simulatorHas("ROUTES/Alpine/WORLD/old.w")) << "the slot became the route's folder";
    EXPECT_TRUE(slotRebuilt());
    EXPECT_FALSE(programBytes("routes/Alpine.svz"));
    EXPECT_EQ(readCurrent(Loaded), NoData);
    EXPECT_EQ(main->lblRouteName->text(), NoRouteLoaded);
    EXPECT_FALSE(main->lblRightClick->isVisible());
}

} // namespace
