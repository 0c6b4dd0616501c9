/*
 * activate runs runPass on the first activation only, and m_running lets queryUnload refuse
 * closing while it works.
 */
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
    m_running = true;
    runPass();
    m_running = false;
}

void PassWindow::onUnload()
{
    unsetCursor();
}
