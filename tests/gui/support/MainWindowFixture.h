#pragma once

#include "support/LibraryFixture.h"

#include "core/common/Shell.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/frmMain.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/ProcessEnder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>

inline void processPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A mouse event as the control's own input delivers it.
inline void sendMouse(
    QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The pointer over an item, as the list's own mouse event delivers it.
inline void hoverItem(frmMain* main, int row)
{
    const QPoint at = main->ListRoutes->visualItemRect(main->ListRoutes->item(row)).center();
    sendMouse(main->ListRoutes->viewport(), QEvent::MouseMove, at);
}

inline QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row) {
        items.append(list->item(row)->text());
    }
    return items;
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
            return m_openerTakes;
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
    // Whether the desktop's opener takes what it is handed.
    bool m_openerTakes = true;
};
