#include "gui/toolkit/PassWindow.h"

PassWindow::PassWindow()
{
    setCursor(Qt::WaitCursor);
}

void PassWindow::activate()
{
    if (m_passStarted)
        return;
    m_passStarted = true;
    runPass();
}

void PassWindow::onUnload()
{
    unsetCursor();
}
