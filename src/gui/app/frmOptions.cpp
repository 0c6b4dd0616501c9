/*
 * Lets the user pick the simulator folder and choose whether the downloaded-routes shortcut sits
 * on the desktop, then hands back to a fresh main window. The path box drives the flow. Each
 * change to its text, whether typed or set by code, recomputes m_pathIsFolder. OK saves nothing
 * unless that flag holds and the folder can be claimed. Locate fills the box from a folder picker,
 * and Cancel restores the text the screen was activated with. A blinker with two timers flashes
 * Locate while the shared flash target names it. An event filter turns hover and clicks on three
 * labels into the link and the check box toggle.
 */
#include "gui/app/frmOptions.h"

#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IsPathAFolder.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "core/common/Shell.h"
#include "core/common/WinPath.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/frmMain.h"
#include "gui/artwork/Artwork.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/WindowControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QString WrongFolder = QStringLiteral("Please select the correct Train Simulator folder!");
const QString BrowseTitle = QStringLiteral("Pre-selecting a folder using the folder's pidl.");

// Label text colours: Ink for headings, Hint for the lines below them, Support for the support
// blurb, Orange for the idle link and Yellow for the lit link.
const QColor Ink(236, 230, 216);
const QColor Hint(142, 162, 183);
const QColor Support(202, 202, 255);
const QColor Orange(255, 160, 64);
const QColor Yellow(255, 230, 90);

} // namespace

frmOptions::frmOptions()
{
    setBackground(Artwork::background(QStringLiteral("frmOptions")));
    // Mouse tracking makes mouseMoveEvent arrive with no button held, so passing over bare window
    // area hides the lit link.
    setMouseTracking(true);
    createControls();
    connectControls();
    TimerFlashOn->start();
}

void frmOptions::createControls()
{
    using namespace WindowControls;

    lblRouteName = label(this, "lblRouteName", { 36, 74, 440, 20 },
        QStringLiteral("Is this where Train Simulator is located?"), 10, true, Ink);
    txtTSPath = named(new QLineEdit(QStringLiteral("Text1"), this), "txtTSPath");
    txtTSPath->setGeometry(36, 97, 444, 24);
    txtTSPath->setFont(arial(9.75, false));
    txtTSPath->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #0b1016; color: #ffffc0; border: 1px solid #61788f; border-radius: 3px;"
        " padding: 1px 5px; selection-background-color: #e3a33b; selection-color: #1b1f25; }"));
    btnLocate = imageButton(this, "btnLocate", { 492, 92, 117, 34 }, QStringLiteral("locateoff"),
        QStringLiteral("Browse for Train simulator folder."));
    Label1 = label(this, "Label1", { 36, 128, 440, 20 },
        QStringLiteral("If not, please click \"Locate\" to find it."), 9, false, Hint);

    chkShortcut = named(new QCheckBox(this), "chkShortcut");
    chkShortcut->setGeometry(36, 186, 20, 20);
    Label2 = label(this, "Label2", { 62, 175, 540, 20 },
        QStringLiteral("Show shortcut to downloaded routes folder on desktop?"), 10, true, Ink);
    Label3 = label(this, "Label3", { 62, 196, 540, 20 },
        QStringLiteral("This will make it much easier to add new routes to Sorvane."), 9, false, Hint);
    // Label7 has no text and is created after Label2 and Label3, so it lies above both and
    // receives their clicks.
    Label7 = named(new QLabel(this), "Label7");
    Label7->setGeometry(62, 175, 540, 42);

    Label4 = label(this, "Label4", { 28, 232, 584, 20 },
        QStringLiteral("Check for updates, post questions to the forum, and get news."), 9, false, Support);
    const QString supportText
        = QStringLiteral("Visit the Sorvane Support page at %1?").arg(QLatin1String(SupportHost));
    Label5 = label(this, "Label5", { 28, 252, 584, 20 }, supportText, 9.75, true, Orange);
    Label5->setMouseTracking(true);
    // goToWebPage has the same place and text as Label5 and starts hidden. Showing it over Label5
    // is what makes the link look lit.
    goToWebPage = label(this, "goToWebPage", { 28, 252, 584, 20 }, supportText, 9.75, true, Yellow);
    QFont underlined = goToWebPage->font();
    underlined.setUnderline(true);
    goToWebPage->setFont(underlined);
    goToWebPage->setCursor(Qt::PointingHandCursor);
    goToWebPage->setMouseTracking(true);
    goToWebPage->hide();
    // The link reacts over its text, not over the blank beside it.
    for (QLabel* link : { Label5, goToWebPage }) {
        link->setWordWrap(false);
        link->adjustSize();
    }

    lblVersion = label(this, "lblVersion", { 28, 303, 320, 18 }, QString(), 8.25, false, Qt::white);

    btnOK = imageButton(this, "btnOK", { 370, 287, 117, 34 }, QStringLiteral("okoff"),
        QStringLiteral("Back to main screen."));
    btnCancel = imageButton(this, "btnCancel", { 504, 287, 117, 34 }, QStringLiteral("canceloff"),
        QStringLiteral("Cancel all changes."));

    // The blinker owns both timers, and Locate is the only button it can flash on this screen.
    TimerFlashOn = m_blinker.onTimer();
    TimerFlashOff = m_blinker.offTimer();
    m_blinker.setButtons({ { BlinkingButton::Locate, btnLocate } });
}

void frmOptions::connectControls()
{
    // textChanged also fires for setText from code, so picker results, setTrainSimPath and Cancel
    // all refresh m_pathIsFolder through txtTSPath_Change.
    connect(txtTSPath, &QLineEdit::textChanged, this, [this] { txtTSPath_Change(); });
    connect(btnLocate, &ImageButton::clicked, this, [this] { btnLocate_Click(); });
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
    setCloseBoxButton(btnCancel);
    connect(TimerFlashOn, &QTimer::timeout, this, [this] { TimerFlashOn_Timer(); });
    connect(TimerFlashOff, &QTimer::timeout, this, [this] { TimerFlashOff_Timer(); });
    for (QLabel* watched : { Label5, goToWebPage, Label7 }) {
        watched->installEventFilter(this);
    }
}

void frmOptions::activate()
{
    // This snapshot of the path is what Cancel restores, so edits made after activation can be
    // undone.
    m_keptPath = txtTSPath->text();
    lblVersion->setText(versionText());
    centre();
    // A stored state other than "on" or "off" leaves the check box as it already was.
    const QString state = Settings::shortcutState();
    if (state == QLatin1String("on")) {
        chkShortcut->setCheckState(Qt::Checked);
    } else if (state == QLatin1String("off")) {
        chkShortcut->setCheckState(Qt::Unchecked);
    }
    // When the flash target is Options, it moves on to Locate, so the blink continues on the
    // button to press next.
    if (ProgramState::current().FlashTarget == BlinkingButton::Options) {
        ProgramState::current().FlashTarget = BlinkingButton::Locate;
    }
}

void frmOptions::setTrainSimPath(const QString& folder)
{
    txtTSPath->setText(folder);
}

QString frmOptions::versionText()
{
    return QStringLiteral("Sorvane BETA Version %1.%2.%3")
        .arg(SORVANE_VERSION_MAJOR)
        .arg(SORVANE_VERSION_MINOR)
        .arg(SORVANE_VERSION_PATCH);
}

void frmOptions::txtTSPath_Change()
{
    m_pathIsFolder = IsPathAFolder(txtTSPath->text());
    // When the picker is cancelled it returns "", which empties the box. This handler then puts
    // back the text saved by Locate, and that change runs the handler again, so the folder check
    // is redone on the restored path.
    if (txtTSPath->text().isEmpty()) {
        txtTSPath->setText(m_preLocatePath);
    }
}

void frmOptions::btnLocate_Click()
{
    // Clearing the flash target stops Locate blinking once it has been used.
    ProgramState::current().FlashTarget = BlinkingButton::None;
    m_preLocatePath = txtTSPath->text();
    // The picker starts at the current text with one trailing separator removed.
    txtTSPath->setText(BrowseForFolderByPIDL(UnqualifyPath(txtTSPath->text())));
}

QString frmOptions::BrowseForFolderByPIDL(const QString& startPath)
{
    // The picker speaks native paths; the settings file and the registry hold
    // the simulator folder as "C:\..." wherever a drive reaches it.
    return WinPath::fromNative(FolderPicker::choose(SimulatorFolder::browseStart(startPath), BrowseTitle));
}

QString frmOptions::UnqualifyPath(const QString& path)
{
    // Both separators end a folder name on this disk.
    if (path.endsWith(u'\\') || path.endsWith(u'/')) {
        // For example, "C:\Sim\" becomes "C:\Sim". Only one separator goes, so "C:\Sim\\" becomes
        // "C:\Sim\".
        return path.chopped(1);
    }
    return path;
}

void frmOptions::btnOK_Click()
{
    ProgramState& state = ProgramState::current();
    // The shared path takes the box's text, minus a trailing separator, before either check runs.
    state.TrainSimPath = UnqualifyPath(txtTSPath->text());
    // A refused OK keeps the screen for another choice and saves nothing,
    // the shortcut and its setting included, so no desktop folder is made.
    if (!m_pathIsFolder) {
        MessageBox::show(WrongFolder);
        return;
    }
    // Refused here too: the main window would end the program, whose
    // settings would then name the held folder.
    if (!ProgramInstance::claimSimulator(state.TrainSimPath))
        return;
    // PartiallyChecked neither creates nor deletes the shortcut, and leaves the stored setting
    // unchanged.
    switch (chkShortcut->checkState()) {
    case Qt::Checked:
        CreateDesktopShortcut();
        Settings::setShortcutState(true);
        break;
    case Qt::Unchecked:
        DeleteDesktopShortcut();
        Settings::setShortcutState(false);
        break;
    case Qt::PartiallyChecked:
        break;
    }
    // The registry value is written only for a folder that holds the simulator's executable. The
    // settings file records the folder in both cases, along with whether the executable was found.
    if (SimulatorFolder::hasTrainExe(state.TrainSimPath)) {
        Registry::SetKeyValue(Registry::HKEY_LOCAL_MACHINE, SimulatorFolder::RegistryKey,
            SimulatorFolder::RegistryValue, state.TrainSimPath, Registry::REG_SZ);
        Settings::setTrainSimPath(state.TrainSimPath);
        Settings::setTrainExe(true);
    } else {
        // A folder without train.exe is kept, but the registry keeps the last
        // folder that had one.
        Settings::setTrainSimPath(state.TrainSimPath);
        Settings::setTrainExe(false);
    }
    backToMain();
}

void frmOptions::btnCancel_Click()
{
    ProgramState& state = ProgramState::current();
    // Restoring the kept text runs txtTSPath_Change again. The restored path is then written to
    // both the registry and the settings file.
    txtTSPath->setText(m_keptPath);
    state.TrainSimPath = UnqualifyPath(txtTSPath->text());
    Registry::SetKeyValue(Registry::HKEY_LOCAL_MACHINE, SimulatorFolder::RegistryKey,
        SimulatorFolder::RegistryValue, state.TrainSimPath, Registry::REG_SZ);
    Settings::setTrainSimPath(state.TrainSimPath);
    backToMain();
}

void frmOptions::backToMain()
{
    // This window is unloaded before the main window is loaded and shown modeless.
    unload();
    Forms::load<frmMain>()->showModeless();
}

void frmOptions::CreateDesktopShortcut()
{
    const QString master
        = WinPath::join(Shell::GetSpecialFolder(Shell::CSIDL_PROGRAMS), QLatin1String(ShortcutMaster));
    const QString desktop = Shell::GetSpecialFolder(Shell::CSIDL_DESKTOPDIRECTORY);
    // The desktop names its folder (~/Desktop unless its user-dirs.dirs says
    // otherwise) but need not have made it; the link goes where the desktop
    // will show it once it does.
    if (FileSystem::isFile(master) && !IsPathAFolder(desktop))
        static_cast<void>(FileSystem::makePath(desktop));
    Shell::CopyFileToFolder(master, desktop);
}

void frmOptions::DeleteDesktopShortcut()
{
    const QString shortcut
        = WinPath::join(Shell::GetSpecialFolder(Shell::CSIDL_DESKTOPDIRECTORY), QLatin1String(ShortcutName));
    // A shortcut that stays shows on the desktop; the check box says so.
    if (FileExists(shortcut)) {
        static_cast<void>(FileSystem::removeFile(shortcut));
    }
}

void frmOptions::Label7_Click()
{
    // Clicking over the option texts flips the box between checked and unchecked. A partially
    // checked box stays as it is.
    switch (chkShortcut->checkState()) {
    case Qt::Checked:
        chkShortcut->setCheckState(Qt::Unchecked);
        break;
    case Qt::Unchecked:
        chkShortcut->setCheckState(Qt::Checked);
        break;
    case Qt::PartiallyChecked:
        break;
    }
}

void frmOptions::Label5_MouseMove()
{
    goToWebPage->show();
    // raise keeps the lit copy above Label5 so that its own clicks and moves reach the filter.
    goToWebPage->raise();
}

void frmOptions::Form_MouseMove()
{
    goToWebPage->hide();
}

void frmOptions::goToWebPage_Click()
{
    NotOpenedMessage::showIfFailed(Shell::OpenDocument(QLatin1String(SupportUrl)));
}

void frmOptions::TimerFlashOn_Timer()
{
    m_blinker.litPhase(ProgramState::current().FlashTarget);
}

void frmOptions::TimerFlashOff_Timer()
{
    SetLocateOffPicture();
    m_blinker.darkPhase(ProgramState::current().FlashTarget);
}

void frmOptions::SetLocateOffPicture()
{
    btnLocate->setFace(QStringLiteral("locateoff"));
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // Returning true stops the move from reaching the window. Otherwise mouseMoveEvent there would
    // hide the link while the pointer is still on it.
    if (event->type() == QEvent::MouseMove && (watched == Label5 || watched == goToWebPage)) {
        // The link stays lit while the pointer is on it; only the bare window
        // takes it away.
        if (watched == Label5) {
            Label5_MouseMove();
        }
        return true;
    }
    // Only a left-button release counts as a click, both for the link and for the check box area.
    if (leftRelease && watched == goToWebPage) {
        goToWebPage_Click();
        return true;
    }
    if (leftRelease && watched == Label7) {
        Label7_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmOptions::mouseMoveEvent(QMouseEvent* event)
{
    // The link is hidden before the base class handles the move.
    Form_MouseMove();
    Form::mouseMoveEvent(event);
}
