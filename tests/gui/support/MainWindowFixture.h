#pragma once

#include "support/LibraryFixture.h"

#include "core/common/Shell.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/frmMain.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/ProcessEnder.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

inline void processPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The main window over a library fixture, with every prompt, the process end
// and the document opener answered by the test.
class MainWindowFixture : public LibraryFixture {
protected:
    MainWindowFixture()
    {
        MessageBox::reset();
        MessageBox::setScripted(true);
        ProcessEnder::setEnder([this] { ++m_processEnds; });
        Shell::setOpener([this](const QString& target) {
            m_opened.append(target);
            return true;
        });
    }

    ~MainWindowFixture() override
    {
        while (Forms::count() > 0) {
            Forms::at(Forms::count() - 1)->unload();
        }
        processPendingEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramInstance::hold(nullptr);
        ProcessEnder::setEnder({});
        Shell::setOpener({});
        MessageBox::reset();
    }

    // A loaded, laid-out main window whose own timers stay still, so that the
    // test raises every timer event itself. Its activation has not run.
    frmMain* loadMain()
    {
        auto* main = Forms::load<frmMain>();
        for (QTimer* timer : main->findChildren<QTimer*>()) {
            timer->stop();
        }
        main->show();
        return main;
    }

    int m_processEnds = 0;
    QStringList m_opened;
};
