/*
 * Exercises the options screen by calling its handlers directly and then checking ProgramState,
 * the settings file bytes, the registry value, the desktop shortcut and which forms remain open.
 * The helper open loads frmOptions, fills txtTSPath, shows the screen modelessly and settles, the
 * same way the main window's Options button opens it. Scripted collaborators are primed before
 * each action and read back afterwards: MessageBox, FolderPicker, the flash target, WinPath's
 * drive mapping and SimulatorLock. Case loops that open a screen for each case unload the form
 * they end on, so the next case starts with no leftover window.
 */
#include "gui/support/ScreensFixture.h"

#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/SimulatorLock.h"
#include "gui/app/frmMain.h"
#include "gui/app/frmOptions.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "support/FlashTarget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Fixture helpers for opening the screen, seeding the registry and checking for the shortcut and
// its master copy.
class OptionsScreenTest : public ScreensFixture {
protected:
    // As the main window's Options button opens the screen.
    frmOptions* open(const QString& folder)
    {
        // The folder is typed in before showModeless, so whatever the screen does on activation
        // sees that folder and not an empty box.
        auto* options = Forms::load<frmOptions>();
        options->txtTSPath->setText(folder);
        options->showModeless();
        settle();
        return options;
    }

    void setRegistryPath(const QString& folder)
    {
        // Tests seed this value with "D:\\Earlier" so that a later read shows whether OK or Cancel
        // overwrote it.
        Registry::SetKeyValue(Registry::HKEY_LOCAL_MACHINE, SimulatorFolder::RegistryKey,
            SimulatorFolder::RegistryValue, folder, Registry::REG_SZ);
    }

    static bool backOnMainWindow()
    {
        // True only when the options form has gone and a main form exists and is visible, which is
        // the state OK or Cancel should leave behind.
        return Forms::find<frmOptions>() == nullptr && Forms::find<frmMain>() != nullptr
            && Forms::find<frmMain>()->isVisible();
    }

    void putShortcutMaster(const QByteArray& bytes)
    {
        // Writes the master copy that OK duplicates onto the desktop, under the programs folder.
        // Its bytes are arbitrary, so a test can compare the desktop copy byte for byte.
        const QString folder = programsFolder() + QStringLiteral("/Olvantis/Sorvane");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Downloaded MSTS routes.desktop"));
        // A fatal assertion here returns only from this helper, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString desktopShortcut() const
    {
        // Where OK is expected to put, or remove, the copy of the master.
        return desktopFolder() + QStringLiteral("/Downloaded MSTS routes.desktop");
    }
};

TEST_F(OptionsScreenTest, OpeningChecksTheFolderShowsTheVersionAndTakesOverTheOptionsBlink)
{
    // The blink target starts on the Options button, so the check after showing proves that
    // activation moved it to Locate.
    setFlashTarget(QStringLiteral("options"));
    auto* options = Forms::load<frmOptions>();
    options->txtTSPath->setText(m_simulator.path());
    EXPECT_TRUE(options->pathIsFolder()) << "known before the screen shows";

    options->showModeless();
    settle();
    EXPECT_EQ(flashTarget(), "locate");
    EXPECT_EQ(options->lblVersion->text(), "Sorvane BETA Version 1.1.2");
    // No settings file has been written, so this is the box's state when no choice has been saved.
    EXPECT_EQ(options->chkShortcut->checkState(), Qt::Checked) << "no saved choice reads as on";

    // pathIsFolder follows the box's current text and is not a value captured when the screen was
    // shown.
    options->txtTSPath->setText(QStringLiteral("C:\\No such folder"));
    EXPECT_FALSE(options->pathIsFolder());
}

TEST_F(OptionsScreenTest, ShortcutBoxFollowsTheSavedChoiceAtEveryActivation)
{
    // Only the exact word "on" ticks the box and only "off" clears it. "On" and "maybe" leave
    // whatever state the box had, so the third row stays Unchecked and the fourth stays Checked.
    const struct {
        QByteArray settings;
        Qt::CheckState before;
        Qt::CheckState after;
    } cases[] = {
        { "[Shortcut]\r\nState=on\r\n", Qt::Unchecked, Qt::Checked },
        { "[Shortcut]\r\nState=off\r\n", Qt::Checked, Qt::Unchecked },
        { "[Shortcut]\r\nState=On\r\n", Qt::Unchecked, Qt::Unchecked },
        { "[Shortcut]\r\nState=maybe\r\n", Qt::Checked, Qt::Checked },
    };
    for (const auto& c : cases) {
        // The settings are written before the form loads, so activation reads this case's choice.
        putSettings(c.settings);
        auto* options = Forms::load<frmOptions>();
        // The box is preset to the opposite of what a matching choice gives, so the result shows
        // whether activation overwrote it.
        options->chkShortcut->setCheckState(c.before);
        options->showModeless();
        settle();
        EXPECT_EQ(options->chkShortcut->checkState(), c.after) << c.settings.constData();
        // Each case loads a fresh form, so the saved choice is read at every activation, not once.
        options->unload();
    }
}

TEST_F(OptionsScreenTest, OkSavesTheFolderAndReturnsToTheMainWindow)
{
    // The cases cover trailing backslashes: one is dropped, and of two only one is dropped. For
    // example "X\\\\" is saved as "X\\", and that trimmed form goes into ProgramState, the
    // settings and the registry alike.
    const QString simulator = m_simulator.path();
    const QString noTrainExe = simulator + QStringLiteral("\\Routes");
    const struct {
        QString typed;
        QString saved;
        QByteArray settings;
        QString registry;
    } cases[] = {
        { simulator, simulator,
            "[Shortcut]\r\nState=on\r\n[TrainSim]\r\nPath=" + simulator.toUtf8() + "\r\nTrain.exe=Yes\r\n",
            simulator },
        { simulator + '\\', simulator,
            "[Shortcut]\r\nState=on\r\n[TrainSim]\r\nPath=" + simulator.toUtf8() + "\r\nTrain.exe=Yes\r\n",
            simulator },
        { simulator + QStringLiteral("\\\\"), simulator + '\\',
            "[Shortcut]\r\nState=on\r\n[TrainSim]\r\nPath=" + simulator.toUtf8() + "\\\r\nTrain.exe=Yes\r\n",
            simulator + '\\' },
        // A folder without train.exe is kept; the registry keeps the last one that had it.
        { noTrainExe, noTrainExe,
            "[Shortcut]\r\nState=on\r\n[TrainSim]\r\nPath=" + noTrainExe.toUtf8() + "\r\nTrain.exe=No\r\n",
            QStringLiteral("D:\\Earlier") },
    };
    for (const auto& c : cases) {
        // The settings file is removed each time, so the bytes compared below are exactly what
        // this OK wrote. The Shortcut section is written as on because no choice was saved.
        QFile::remove(programFile(QStringLiteral("resources/Do_Not_Delete!/hvsv.ini")));
        // This is reset before each case, so the Routes case can show that the registry keeps it.
        setRegistryPath(QStringLiteral("D:\\Earlier"));
        auto* options = open(c.typed);
        options->btnOK_Click();
        EXPECT_EQ(ProgramState::current().TrainSimPath, c.saved) << qPrintable(c.typed);
        EXPECT_EQ(settingsBytes(), c.settings) << qPrintable(c.typed);
        EXPECT_EQ(registryTrainSimPath(), c.registry) << qPrintable(c.typed);
        EXPECT_TRUE(backOnMainWindow()) << qPrintable(c.typed);
        // OK replaced the options screen with the main window; unloading it leaves no form open
        // for the next case.
        Forms::find<frmMain>()->unload();
    }
}

// A refused OK changes nothing: neither the shortcut nor its setting, and no
// desktop folder is made for a link.
TEST_F(OptionsScreenTest, OkOnAPathThatIsNoFolderKeepsTheScreenAndChangesNothing)
{
    // A master exists, so a shortcut made by a refused OK would show up on the desktop.
    putShortcutMaster("link");
    const struct {
        const char* label;
        Qt::CheckState box;
        bool desktopBefore; // the desktop folder, holding a link
    } cases[] = {
        { "ticked, no desktop folder", Qt::Checked, false },
        { "cleared, a link on the desktop", Qt::Unchecked, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MessageBox::reset();
        MessageBox::setScripted(true);
        // removeRecursively also succeeds when the folder does not exist, so the second case
        // starts without a desktop folder as well.
        ASSERT_TRUE(QDir(desktopFolder()).removeRecursively());
        if (c.desktopBefore) {
            ASSERT_TRUE(QDir().mkpath(desktopFolder()));
            QFile link(desktopShortcut());
            // Opening for writing creates an empty file; the QFile closes it when the block ends.
            ASSERT_TRUE(link.open(QIODevice::WriteOnly));
        }
        setRegistryPath(QStringLiteral("D:\\Earlier"));
        // Taken as optional, because the settings file may not exist yet. Comparing after the
        // refused OK covers both the absent and the present case.
        const std::optional<QByteArray> settingsBefore = settingsBytes();
        // The folder does not exist, and the trailing backslash checks that trimming still happens
        // on the refused path.
        auto* options = open(QStringLiteral("C:\\Program Files\\Nowhere\\"));
        options->chkShortcut->setCheckState(c.box);
        options->btnOK_Click();

        ASSERT_EQ(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        EXPECT_EQ(box.text, "Please select the correct Train Simulator folder!");
        EXPECT_EQ(box.title, "Sorvane") << "the program's own title";
        EXPECT_EQ(box.buttons, MessageBox::Buttons::Ok);
        EXPECT_EQ(settingsBytes(), settingsBefore);
        EXPECT_EQ(registryTrainSimPath(), "D:\\Earlier");
        EXPECT_EQ(QFileInfo::exists(desktopFolder()), c.desktopBefore);
        EXPECT_EQ(QFileInfo::exists(desktopShortcut()), c.desktopBefore);
        // ProgramState still takes the trimmed path even though nothing is written to disk or to
        // the registry.
        EXPECT_EQ(ProgramState::current().TrainSimPath, "C:\\Program Files\\Nowhere");
        // The same screen stays open and no main window is created.
        EXPECT_EQ(Forms::find<frmOptions>(), options);
        EXPECT_EQ(Forms::find<frmMain>(), nullptr);
        options->unload();
        settle();
    }
}

TEST_F(OptionsScreenTest, CancelSavesTheFolderShownAtActivationWhateverLocateChose)
{
    // Routes holds no train.exe. Unlike OK, Cancel writes such a folder to the registry too.
    const QString noTrainExe = m_simulator.path() + QStringLiteral("\\Routes");
    const struct {
        QString shown;
        QString saved;
    } cases[] = {
        { noTrainExe, noTrainExe },
        { noTrainExe + '\\', noTrainExe },
        { noTrainExe + QStringLiteral("\\\\"), noTrainExe + '\\' },
    };
    for (const auto& c : cases) {
        QFile::remove(programFile(QStringLiteral("resources/Do_Not_Delete!/hvsv.ini")));
        setRegistryPath(QStringLiteral("D:\\Earlier"));
        auto* options = open(c.shown);
        // The box is changed after activation; the settings checked below still gain no Shortcut
        // section.
        options->chkShortcut->setCheckState(Qt::Unchecked);
        // The picker answers in native form, while the box is expected to show the path() form.
        // The ASSERT below checks that conversion.
        FolderPicker::setNextAnswer(m_simulator.nativePath());
        options->btnLocate_Click();
        ASSERT_EQ(options->txtTSPath->text(), m_simulator.path());

        // Cancel saves the folder as shown at activation, trimmed the same way OK trims it, and
        // ignores the folder Locate put into the box.
        options->btnCancel_Click();
        EXPECT_EQ(ProgramState::current().TrainSimPath, c.saved) << qPrintable(c.shown);
        EXPECT_EQ(registryTrainSimPath(), c.saved) << qPrintable(c.shown);
        EXPECT_EQ(settingsBytes(), "[TrainSim]\r\nPath=" + c.saved.toUtf8() + "\r\n")
            << "neither Train.exe nor the shortcut choice";
        EXPECT_FALSE(QFile::exists(desktopShortcut()));
        EXPECT_TRUE(backOnMainWindow());
        Forms::find<frmMain>()->unload();
    }
}

// This copy works on the fixture's simulator; another copy, running from the
// test's own folder, on the other one.
TEST_F(OptionsScreenTest, OkOnASimulatorAnotherCopyWorksOnKeepsTheScreenUntilThatCopyEnds)
{
    // Per the expected message below, this folder appears to the program as "C:\\Games\\Other
    // Simulator".
    const SimulatorFixture other(m_temp, QStringLiteral("Games\\Other Simulator"));
    SimulatorLock mine;
    // This copy claims its own simulator first, so the test can later check that the lock moves
    // rather than being duplicated.
    ASSERT_TRUE(mine.claim(m_simulator.path()).held);
    ProgramInstance::hold(nullptr, &mine);
    struct LetGo {
        // The destructor releases the held lock however the test ends, including on a fatal
        // assertion.
        ~LetGo() { ProgramInstance::hold(nullptr); }
    } letGo;
    // otherCopy holds the other folder's lock for as long as it lives; reset below releases it.
    auto otherCopy = std::make_unique<SimulatorLock>();
    ASSERT_TRUE(otherCopy->claim(other.path()).held);
    setRegistryPath(m_simulator.path());
    // With no settings file, Settings::trainSimPath falls back to its empty default, which shows
    // that nothing was saved.
    QFile::remove(programFile(QStringLiteral("resources/Do_Not_Delete!/hvsv.ini")));

    putShortcutMaster("link");
    // With the desktop folder gone, any folder created for a shortcut can be detected.
    ASSERT_TRUE(QDir(desktopFolder()).removeRecursively());

    auto* options = open(other.path());
    options->chkShortcut->setCheckState(Qt::Checked);
    options->btnOK_Click();

    EXPECT_FALSE(QFileInfo::exists(desktopFolder())) << "no link, and no folder for one";
    EXPECT_EQ(MessageBox::shownTexts(),
        QStringList { "The Train Simulator in\r\n\r\nC:\\Games\\Other Simulator\r\n\r\nis in use by the "
                      "Sorvane started from\r\n\r\n"
            + QCoreApplication::applicationDirPath()
            + "\r\n\r\nOnly one Sorvane at a time can work on a simulator. Please close that one, or choose "
              "another folder." });
    EXPECT_EQ(Forms::find<frmOptions>(), options);
    EXPECT_EQ(Forms::find<frmMain>(), nullptr);
    EXPECT_EQ(registryTrainSimPath(), m_simulator.path());
    EXPECT_EQ(Settings::trainSimPath(QString()), QString()) << "the folder is not saved";
    // A fresh lock cannot claim this copy's simulator, so the refused OK kept that lock.
    EXPECT_FALSE(SimulatorLock().claim(m_simulator.path()).held) << "this copy keeps its simulator";

    otherCopy.reset();
    // Once the other lock is released, OK succeeds without a second message. The claims below show
    // that the other folder is now held and this copy's simulator is free.
    options->btnOK_Click();
    EXPECT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(backOnMainWindow());
    EXPECT_EQ(Settings::trainSimPath(QString()), other.path());
    EXPECT_FALSE(SimulatorLock().claim(other.path()).held) << "the lock moved with the choice";
    EXPECT_TRUE(SimulatorLock().claim(m_simulator.path()).held);
}

// Closing the screen used to end the program: the close box is its Cancel.
TEST_F(OptionsScreenTest, CloseBoxCancelsAndGoesBackToTheMainWindow)
{
    const QString shown = m_simulator.path() + QStringLiteral("\\Routes");
    QFile::remove(programFile(QStringLiteral("resources/Do_Not_Delete!/hvsv.ini")));
    // The shown folder lacks train.exe, and Locate then picks another folder; closing should still
    // save only the shown one.
    auto* options = open(shown);
    options->chkShortcut->setCheckState(Qt::Unchecked);
    FolderPicker::setNextAnswer(m_simulator.nativePath());
    options->btnLocate_Click();

    // close() acts as Cancel: the registry and the settings get the folder shown at activation.
    options->close();
    EXPECT_EQ(registryTrainSimPath(), shown);
    EXPECT_EQ(settingsBytes(), "[TrainSim]\r\nPath=" + shown.toUtf8() + "\r\n");
    EXPECT_TRUE(backOnMainWindow());
}

TEST_F(OptionsScreenTest, LocateOpensAtTheBoxFolderAndStopsTheBlink)
{
    setFlashTarget(QStringLiteral("options"));
    // The box ends in a backslash, yet the picker's start folder below is the plain native path,
    // so the trailing separator is dropped.
    auto* options = open(m_simulator.path() + '\\');
    ASSERT_EQ(flashTarget(), "locate");

    // An empty answer is how the scripted picker reports that it was cancelled.
    FolderPicker::setNextAnswer(QString());
    options->btnLocate_Click();
    EXPECT_EQ(FolderPicker::startFolders(), QStringList { m_simulator.nativePath() });
    EXPECT_EQ(options->txtTSPath->text(), m_simulator.path() + '\\') << "a cancelled browser changes nothing";
    // Even a cancelled browse stops the blink.
    EXPECT_EQ(flashTarget(), "");

    // The picked folder's case, ROUTES, is kept in the box.
    FolderPicker::setNextAnswer(m_simulator.nativePath(QStringLiteral("ROUTES")));
    options->btnLocate_Click();
    EXPECT_EQ(options->txtTSPath->text(), m_simulator.path() + QStringLiteral("\\ROUTES"));
    EXPECT_TRUE(options->pathIsFolder());
}

// A browser given no folder opens in the process's working folder.
TEST_F(OptionsScreenTest, LocateStartsWhereTheSimulatorIsExpectedWhenTheBoxNamesNoFolder)
{
    // Each case gives a prefix and the folder the picker should start in. Without dosdevices,
    // drive C: cannot be mapped, so the start falls back to the prefix's drive_c. With a prefix
    // that does not exist, it falls back to the home folder under m_temp.
    const QString prefix = m_temp.nativePath(QStringLiteral("prefix"));
    const struct {
        const char* label;
        QString box;
        QString prefix; // without dosdevices: drive C: does not resolve
        QString start;
    } cases[] = {
        { "unresolved drive", m_simulator.path(), prefix, prefix + QStringLiteral("/drive_c") },
        { "no such folder", QStringLiteral("/no/such/folder"), prefix, prefix + QStringLiteral("/drive_c") },
        { "no prefix", m_simulator.path(), m_temp.nativePath(QStringLiteral("nowhere")),
            m_temp.nativePath(QStringLiteral("home")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The mapping is reset before the prefix is set, so nothing resolved in an earlier case
        // carries over.
        WinPath::resetDriveMapping();
        WinPath::setWinePrefix(c.prefix);
        // Reset clears the start folders recorded so far, so startFolders holds just this case's
        // entry; scripting is switched on again after the reset.
        FolderPicker::reset();
        FolderPicker::setScripted(true);
        auto* options = open(c.box);
        FolderPicker::setNextAnswer(QString());
        options->btnLocate_Click();
        EXPECT_EQ(FolderPicker::startFolders(), QStringList { c.start });
        options->unload();
        settle();
    }
}

// The drive found at the next look, not after a restart.
TEST_F(OptionsScreenTest, ASimulatorInstalledWhileTheProgramRunsIsAccepted)
{
    const QString prefix = m_temp.nativePath(QStringLiteral("prefix"));
    WinPath::resetDriveMapping();
    WinPath::setWinePrefix(prefix);
    auto* options = open(m_simulator.path());
    // Drive C: cannot be resolved under a prefix without dosdevices, so this first OK is refused
    // with the folder message.
    options->btnOK_Click();
    EXPECT_EQ(MessageBox::shownTexts(), QStringList { "Please select the correct Train Simulator folder!" });
    options->unload();
    settle();

    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    // The relative target resolves from inside dosdevices to the prefix's drive_c, which makes c:
    // map there.
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    options = open(m_simulator.path());
    // No resetDriveMapping runs between the two OKs, so accepting here shows the drive is looked
    // up again. The message count staying at 1 confirms no second refusal.
    options->btnOK_Click();
    EXPECT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_EQ(Settings::trainSimPath(QString()), m_simulator.path());
    EXPECT_TRUE(settingsBytes()->contains("Train.exe=Yes\r\n"));
    EXPECT_TRUE(backOnMainWindow());
}

TEST_F(OptionsScreenTest, LocateKeepsTheSimulatorFolderInTheFormEveryOtherWriterUses)
{
    // This folder exists but holds no train.exe, so the registry should keep the seeded value.
    const QString outside = m_temp.nativePath(QStringLiteral("outside"));
    m_temp.createFolder(QStringLiteral("outside"));
    const struct {
        QString picked;
        QString saved;
        QString registry; // written only for a folder that holds train.exe
    } cases[] = {
        { m_simulator.nativePath(), m_simulator.path(), m_simulator.path() },
        { outside, outside, QStringLiteral("D:\\Earlier") },
    };
    for (const auto& c : cases) {
        setRegistryPath(QStringLiteral("D:\\Earlier"));
        auto* options = open(QStringLiteral("C:\\Program Files"));
        FolderPicker::setNextAnswer(c.picked);
        // The picker answers in native form; the saved path and ProgramState must hold the path()
        // form used elsewhere.
        options->btnLocate_Click();
        options->btnOK_Click();
        EXPECT_EQ(Settings::trainSimPath(QString()), c.saved) << qPrintable(c.picked);
        EXPECT_EQ(registryTrainSimPath(), c.registry);
        EXPECT_EQ(ProgramState::current().TrainSimPath, c.saved);
        Forms::find<frmMain>()->unload();
    }
}

TEST_F(OptionsScreenTest, EmptiedBoxComesBackOnlyAfterLocate)
{
    auto* options = open(m_simulator.path());
    options->txtTSPath->clear();
    // Clearing the box before any Locate leaves it empty.
    EXPECT_EQ(options->txtTSPath->text(), "") << "no Locate yet: nothing to bring back";
    EXPECT_FALSE(options->pathIsFolder());

    options->txtTSPath->setText(m_simulator.path());
    FolderPicker::setNextAnswer(m_simulator.nativePath(QStringLiteral("SAVES")));
    // After Locate the box holds the picked SAVES folder. Clearing it afterwards restores the text
    // from before Locate, not the picked folder.
    options->btnLocate_Click();
    options->txtTSPath->clear();
    EXPECT_EQ(options->txtTSPath->text(), m_simulator.path()) << "the text it had when Locate was pressed";
    EXPECT_TRUE(options->pathIsFolder());
}

TEST_F(OptionsScreenTest, OkPutsTheShortcutOnTheDesktopOrTakesItOff)
{
    putShortcutMaster("[Desktop Entry]\nType=Link\n");

    auto* options = open(m_simulator.path());
    // With no saved choice the box is ticked, so this OK copies the master's bytes unchanged.
    options->btnOK_Click();
    QFile copy(desktopShortcut());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "[Desktop Entry]\nType=Link\n");
    copy.close();
    Forms::find<frmMain>()->unload();

    options = open(m_simulator.path());
    EXPECT_EQ(options->chkShortcut->checkState(), Qt::Checked);
    // Clicking the label toggles the box, just as clicking the box would.
    options->Label7_Click();
    EXPECT_EQ(options->chkShortcut->checkState(), Qt::Unchecked);
    // OK with the box cleared deletes the desktop copy and saves State=off as the first section.
    options->btnOK_Click();
    EXPECT_FALSE(QFile::exists(desktopShortcut()));
    EXPECT_TRUE(settingsBytes()->startsWith("[Shortcut]\r\nState=off\r\n"));
}

TEST_F(OptionsScreenTest, ShortcutGoesIntoTheDesktopFolderTheDesktopNamesMadeWhenMissing)
{
    putShortcutMaster("link");
    const QString home = m_temp.nativePath(QStringLiteral("home"));
    // With no user-dirs.dirs the desktop is home/Desktop. When the file names a folder, $HOME in
    // it is expanded to the home folder. In both cases the folder is created if missing.
    const struct {
        const char* label;
        QByteArray userDirs; // the desktop's user-dirs.dirs, none when empty
        QString folder;
    } cases[] = {
        { "no desktop folder", {}, home + QStringLiteral("/Desktop") },
        { "a named folder not made yet", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
            home + QStringLiteral("/Schreibtisch") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture's desktop is removed, so the folder the shortcut lands in must have been
        // created by OK.
        ASSERT_TRUE(QDir(desktopFolder()).removeRecursively());
        QFile userDirs(home + QStringLiteral("/.config/user-dirs.dirs"));
        if (!c.userDirs.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
            ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
            ASSERT_EQ(userDirs.write(c.userDirs), c.userDirs.size());
            userDirs.close();
        }
        auto* options = open(m_simulator.path());
        options->btnOK_Click();
        QFile link(c.folder + QStringLiteral("/Downloaded MSTS routes.desktop"));
        ASSERT_TRUE(link.open(QIODevice::ReadOnly));
        EXPECT_EQ(link.readAll(), "link");
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        Forms::find<frmMain>()->unload();
        settle();
        // The folder and user-dirs.dirs are removed, so the next case starts without either;
        // remove is harmless when the file was never written.
        ASSERT_TRUE(QDir(c.folder).removeRecursively());
        userDirs.remove();
    }
}

TEST_F(OptionsScreenTest, GreyedShortcutBoxAndMissingMasterChangeNothing)
{
    auto* options = open(m_simulator.path());
    // No master has been written yet: OK creates no shortcut and shows no message.
    options->btnOK_Click();
    EXPECT_FALSE(QFile::exists(desktopShortcut())) << "no master copy: nothing to copy, nothing said";
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    Forms::find<frmMain>()->unload();

    putShortcutMaster("link");
    putSettings("[Shortcut]\r\nState=greyed\r\n");
    options = open(m_simulator.path());
    // A partially checked, tristate box is what a saved "greyed" state looks like.
    options->chkShortcut->setTristate(true);
    options->chkShortcut->setCheckState(Qt::PartiallyChecked);
    // The label click leaves a partially checked box as it is. OK then makes no link, although a
    // master exists, and writes "greyed" back unchanged.
    options->Label7_Click();
    EXPECT_EQ(options->chkShortcut->checkState(), Qt::PartiallyChecked);
    options->btnOK_Click();
    EXPECT_FALSE(QFile::exists(desktopShortcut()));
    EXPECT_TRUE(settingsBytes()->startsWith("[Shortcut]\r\nState=greyed\r\n"));
}

TEST_F(OptionsScreenTest, LocateBlinksOnlyWhileItIsTheTarget)
{
    auto* options = open(m_simulator.path());
    const struct {
        const char* target;
        const char* litFace;
    } cases[] = {
        { "locate", "locateover" },
        { "", "locateoff" },
        { "options", "locateoff" },
    };
    // The On handler lights Locate only while it is the target, and always hands over to the Off
    // timer. The Off handler restores the unlit face and restarts the On timer, so exactly one of
    // the two runs at a time.
    for (const auto& c : cases) {
        setFlashTarget(QString::fromLatin1(c.target));
        options->TimerFlashOn_Timer();
        EXPECT_EQ(options->btnLocate->faceName(), c.litFace) << c.target;
        EXPECT_TRUE(options->TimerFlashOff->isActive());
        EXPECT_FALSE(options->TimerFlashOn->isActive());
        options->TimerFlashOff_Timer();
        EXPECT_EQ(options->btnLocate->faceName(), "locateoff") << c.target;
        EXPECT_TRUE(options->TimerFlashOn->isActive());
        EXPECT_FALSE(options->TimerFlashOff->isActive());
    }
}

TEST_F(OptionsScreenTest, SupportLinkLightsUnderThePointerAndOpensTheSupportPage)
{
    auto* options = open(m_simulator.path());
    // The link stays hidden until the pointer moves over Label5, and moving over the form hides it
    // again.
    EXPECT_TRUE(options->goToWebPage->isHidden());
    EXPECT_EQ(options->Label5->text(), "Visit the Sorvane Support page at www.olvantis.com?");

    options->Label5_MouseMove();
    EXPECT_FALSE(options->goToWebPage->isHidden());
    // The page is recorded in m_opened.
    options->goToWebPage_Click();
    EXPECT_EQ(m_opened, QStringList { "https://www.olvantis.com/sorvane/support" });

    options->Form_MouseMove();
    EXPECT_TRUE(options->goToWebPage->isHidden());
}

} // namespace
