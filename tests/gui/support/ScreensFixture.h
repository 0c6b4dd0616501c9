#pragma once

#include "support/InstalledProgramTest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class frmRoutes;

// The options screen and the Route Manager over an installed program folder,
// with a home folder of their own (desktop and Programs folder), every prompt
// answered from a script and every document opening recorded instead of shown.
class ScreensFixture : public InstalledProgramTest {
protected:
    ScreensFixture();
    ~ScreensFixture() override;

    // The registry's TrainSimPath, "" when it holds none.
    QString registryTrainSimPath() const;

    QString desktopFolder() const; // native
    QString programsFolder() const; // native

    // Lets the event loop run what the windows queued: activations, deferred deletes.
    static void settle();

    // The Route Manager, as the main window's Manage button opens it.
    frmRoutes* openRouteManager() const;

    QStringList m_opened;
    // Whether the desktop's opener takes what it is handed.
    bool m_openerTakes = true;
    int m_processEnds = 0;

private:
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    QByteArray m_savedConfigHome;
};
