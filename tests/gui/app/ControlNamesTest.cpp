#include "gui/support/ScreensFixture.h"

#include "gui/app/frmMain.h"
#include "gui/app/frmNoAct.h"
#include "gui/app/frmOptions.h"
#include "gui/app/frmWelcome.h"
#include "gui/checkup/frmActivityCheck.h"
#include "gui/checkup/frmReportOptions.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/loader/frmCustomConsist.h"
#include "gui/loader/frmCustomMessage.h"
#include "gui/loader/frmLoad.h"
#include "gui/manager/frmCleanUpNotice.h"
#include "gui/manager/frmInitProg.h"
#include "gui/manager/frmPack.h"
#include "gui/manager/frmPackConfirm.h"
#include "gui/manager/frmRoutes.h"
#include "gui/manager/frmZipCheck.h"

#include <QAbstractButton>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using ControlNamesTest = ScreensFixture;

struct Window {
    const char* name;
    std::function<Form*()> create;
    // The button the title bar's close box answers as; none: it only unloads.
    const char* closeBox;
    // A progress window: that button is disabled until its pass has ended.
    bool progress = false;
};

const Window windows[] = {
    { "frmMain", [] { return new frmMain; }, nullptr },
    { "frmOptions", [] { return new frmOptions; }, "btnCancel" },
    { "frmWelcome", [] { return new frmWelcome; }, "btnCancel" },
    { "frmNoAct", [] { return new frmNoAct; }, "btnCancel" },
    { "frmLoad", [] { return new frmLoad; }, "btnOK", true },
    { "frmCleanUp", [] { return new frmCleanUp; }, "btnOK", true },
    { "frmCustomConsist", [] { return new frmCustomConsist; }, "btnOK" },
    { "frmCustomMessage", [] { return new frmCustomMessage; }, "btnOK" },
    { "frmRoutes", [] { return new frmRoutes; }, "btnOK" },
    { "frmZipCheck", [] { return new frmZipCheck; }, "btnOK", true },
    { "frmInitProg", [] { return new frmInitProg; }, "btnOK", true },
    { "frmPackConfirm", [] { return new frmPackConfirm; }, "btnCancel" },
    { "frmPack", [] { return new frmPack; }, "btnOK", true },
    { "frmCleanUpNotice", [] { return new frmCleanUpNotice; }, "btnCancel" },
    { "frmReportOptions", [] { return new frmReportOptions; }, "btnCancel" },
    { "frmActivityCheck", [] { return new frmActivityCheck; }, "btnOK", true },
};

// Tests and tools find a window's controls and timers by the names the
// window gives them.
TEST_F(ControlNamesTest, EveryControlAndTimerOfEveryWindowHasAName)
{
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<Form> window(w.create());
        QSet<QString> names;
        int parts = 0;
        for (QObject* child : window->children()) {
            if (!child->isWidgetType() && !qobject_cast<QTimer*>(child))
                continue;
            ++parts;
            const QString name = child->objectName();
            EXPECT_FALSE(name.isEmpty()) << child->metaObject()->className();
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names.insert(name);
        }
        EXPECT_GT(parts, 0);
    }
}

// A close box that only unloaded left the main window's buttons held, the
// pending dialogs unshown, or no window at all: it answers as the button a
// user would expect, Cancel where the window offers one, else OK; a progress
// window's OK, and with it its close box, waits for the end of the pass.
TEST_F(ControlNamesTest, EveryCloseBoxAnswersAsOneOfTheWindowsButtons)
{
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<Form> window(w.create());
        const QAbstractButton* button = window->closeBoxButton();
        if (!w.closeBox) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), w.closeBox);
        EXPECT_EQ(button->parent(), window.get());
        EXPECT_EQ(button->isEnabled(), !w.progress);
    }
}

} // namespace
