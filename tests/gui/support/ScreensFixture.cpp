/*
 * Builds the screens fixture: the constructor saves the three home-related environment variables
 * and then changes them. It scripts the message box and folder picker and routes process ends and
 * document openings into the fixture's counters. It then points HOME at a temporary folder that
 * has a Desktop. The destructor undoes this in the opposite spirit: it unloads every form, flushes
 * deferred deletes, restores the saved variables and clears each hook. The helpers read paths
 * under that temporary home, and one opens the Route Manager the way the main window does.
 */
#include "ScreensFixture.h"

#include "core/app/SimulatorFolder.h"
#include "core/common/Registry.h"
#include "core/common/Shell.h"
#include "gui/manager/frmRoutes.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/Form.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/ProcessEnder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

// The variables are read before the body changes any of them, so the destructor can put back what
// the process had.
ScreensFixture::ScreensFixture()
    : m_savedHome(qgetenv("HOME"))
    , m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    , m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    MessageBox::reset();
    MessageBox::setScripted(true);
    FolderPicker::reset();
    FolderPicker::setScripted(true);
    ProcessEnder::setEnder([this] { ++m_processEnds; });
    Shell::setOpener([this](const QString& target) {
        m_opened.append(target);
        return m_openerTakes;
    });

    // The special folders follow the home folder: Programs is its
    // .local/share/applications, the desktop its Desktop.
    const QString home = m_temp.nativePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    qputenv("HOME", home.toLocal8Bit());
    // With XDG_DATA_HOME unset, the data folder falls back to HOME/.local/share, which is where
    // programsFolder looks.
    qunsetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
}

ScreensFixture::~ScreensFixture()
{
    // Forms are unloaded from the last one down, so the index stays valid as the count drops; each
    // unload must remove its form from Forms, or this loop never ends.
    while (Forms::count() > 0) {
        Forms::at(Forms::count() - 1)->unload();
    }
    // Forms queued for deleteLater are destroyed now, while the test's home folder and hooks are
    // still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& [name, value] :
        { std::pair { "HOME", m_savedHome }, std::pair { "XDG_DATA_HOME", m_savedDataHome },
            std::pair { "XDG_CONFIG_HOME", m_savedConfigHome } }) {
        // A null value means the variable was unset at the start, so it is unset again; a set but
        // empty value is put back as empty.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    Shell::setOpener({});
    ProcessEnder::setEnder({});
    FolderPicker::reset();
    MessageBox::reset();
}

QString ScreensFixture::registryTrainSimPath() const
{
    return Registry::QueryValue(
        Registry::HKEY_LOCAL_MACHINE, SimulatorFolder::RegistryKey, SimulatorFolder::RegistryValue)
        .toString();
}

QString ScreensFixture::desktopFolder() const
{
    return m_temp.nativePath(QStringLiteral("home/Desktop"));
}

QString ScreensFixture::programsFolder() const
{
    return m_temp.nativePath(QStringLiteral("home/.local/share/applications"));
}

void ScreensFixture::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

frmRoutes* ScreensFixture::openRouteManager() const
{
    // The simulator path is given before the window shows, and settle then runs the activation
    // that showModeless queued.
    auto* routes = Forms::load<frmRoutes>();
    routes->setTrainSimPath(m_simulator.path());
    routes->showModeless();
    settle();
    return routes;
}
