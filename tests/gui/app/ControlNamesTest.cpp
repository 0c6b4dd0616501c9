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

#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using ControlNamesTest = ScreensFixture;

// Tests and tools find a window's controls and timers by the names the
// window gives them.
TEST_F(ControlNamesTest, EveryControlAndTimerOfEveryWindowHasAName)
{
    const struct {
        const char* name;
        std::function<Form*()> create;
    } windows[] = {
        { "frmMain", [] { return new frmMain; } },
        { "frmOptions", [] { return new frmOptions; } },
        { "frmWelcome", [] { return new frmWelcome; } },
        { "frmNoAct", [] { return new frmNoAct; } },
        { "frmLoad", [] { return new frmLoad; } },
        { "frmCleanUp", [] { return new frmCleanUp; } },
        { "frmCustomConsist", [] { return new frmCustomConsist; } },
        { "frmCustomMessage", [] { return new frmCustomMessage; } },
        { "frmRoutes", [] { return new frmRoutes; } },
        { "frmZipCheck", [] { return new frmZipCheck; } },
        { "frmInitProg", [] { return new frmInitProg; } },
        { "frmPackConfirm", [] { return new frmPackConfirm; } },
        { "frmPack", [] { return new frmPack; } },
        { "frmCleanUpNotice", [] { return new frmCleanUpNotice; } },
        { "frmReportOptions", [] { return new frmReportOptions; } },
        { "frmActivityCheck", [] { return new frmActivityCheck; } },
    };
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

} // namespace
