/*
 * Tests Pack Route as started from the Route Manager: a scripted folder choice, the confirmation
 * window, and the pack window that ends with a question about removing the route. FolderPicker
 * takes the next answer, AnswerWhenShown clicks a button on the confirmation as soon as it shows,
 * and ClickWhenEnabled runs its checks on the pack window when OK enables and then clicks it. The
 * fixture marks the simulator as installed in both the settings and ProgramState. Its helpers
 * create files inside the simulator tree and look for the packed zip in downloaded_routes. The
 * cases cover refused choices, cancel, a long name on the confirmation, a pack answered both ways
 * and failed packs.
 */
#include "gui/support/ScreensFixture.h"

#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "gui/manager/frmPack.h"
#include "gui/manager/frmPackConfirm.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ElidedLabel.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "support/PermissionsBindRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace {

// Pack Route from the Route Manager's button: the folder choice, the
// confirmation and the pack window with its removal question.
class PackRouteWindowsTest : public ScreensFixture {
protected:
    PackRouteWindowsTest()
    {
        // Besides Path, the settings carry Train.exe=Yes.
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        // Also set directly in ProgramState, so code that reads the path from state sees the same
        // folder as the settings.
        ProgramState::current().TrainSimPath = m_simulator.path();
        ProgramFolderTree::createFolders();
    }

    // Native path of the Alpine Pass route folder, or of a path below it; an empty relative gives
    // the folder itself.
    QString routeOnDisk(const QString& relative = {}) const
    {
        return m_simulator.nativePath(QStringLiteral("ROUTES/Alpine Pass/") + relative);
    }

    // A file of the simulator, by its path on disk.
    void putSimulatorFile(const QString& relativeOnDisk) const
    {
        // createFile takes a path relative to the temp root, so the simulator's native path is
        // made relative first. This needs the simulator to lie under m_temp.
        m_temp.createFile(QDir(m_temp.path()).relativeFilePath(m_simulator.nativePath(relativeOnDisk)));
    }

    // Chooses the folder in the picker and clicks Pack Route.
    void packFrom(frmRoutes* routes, const QString& choice)
    {
        // The answer must be queued before the click, since btnPack_Click shows the picker and
        // takes the queued answer. settle then lets any window the click opened run to its end.
        FolderPicker::setNextAnswer(choice);
        routes->btnPack_Click();
        settle();
    }

    bool packed() const
    {
        // The packed zip's name carries the route name in lowercase.
        return QFileInfo::exists(programFile(QStringLiteral("downloaded_routes/SVPacked-alpine pass.zip")));
    }
};

TEST_F(PackRouteWindowsTest, ChoiceOpensOnTheRoutesFolderAndEachRefusalIsAMessage)
{
    auto* routes = openRouteManager();
    const QString folder = m_simulator.nativePath(QStringLiteral("ROUTES"));
    // Makes USA1 and its TILES subfolder exist, so those picks reach the checks on route folders.
    QDir().mkpath(folder + QStringLiteral("/USA1/TILES"));

    for (const QString& choice : { QString(), folder, folder + QStringLiteral("/usa1"),
             folder + QStringLiteral("/USA1/TILES"), m_simulator.nativePath() })
        packFrom(routes, choice);

    // All five picks opened the picker on the ROUTES folder.
    EXPECT_EQ(FolderPicker::startFolders(), QStringList(5, folder));
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, "You can not pack the whole routes folder!");
    EXPECT_EQ(shown[0].title, "Not a route...");
    EXPECT_EQ(shown[0].icon, MessageBox::Icon::Information);
    // Picked as lowercase usa1, the route is still named USA1 in the message.
    EXPECT_EQ(shown[1].text, "USA1 is not a custom route and can not be packed.");
    EXPECT_EQ(shown[1].title, "Not a custom route...");
    // A pick below a route, such as USA1/TILES, gets this message. The simulator root gets the
    // last one.
    EXPECT_EQ(shown[2].text, "Not a full route!  Pick the actual route folder.");
    EXPECT_EQ(shown[2].title, "Sorvane");
    EXPECT_EQ(shown[2].icon, MessageBox::Icon::None);
    EXPECT_EQ(shown[3].text, "That is not a route!");
    EXPECT_EQ(Forms::find<frmPackConfirm>(), nullptr);
    EXPECT_FALSE(routes->addBlinkAllowed()) << "Pack Route is a task: it stops the blink";
}

TEST_F(PackRouteWindowsTest, CancelOnTheConfirmationChangesNothing)
{
    // A .trk file makes Alpine Pass a route the pack flow accepts.
    putSimulatorFile(QStringLiteral("ROUTES/Alpine Pass/Alpine.trk"));
    auto* routes = openRouteManager();
    AnswerWhenShown<frmPackConfirm> cancel(&frmPackConfirm::btnCancel, [](frmPackConfirm& confirm) {
        EXPECT_EQ(confirm.size(), QSize(400, 253));
        EXPECT_EQ(confirm.lblRouteName->text(), "Alpine Pass");
        // The label is also reachable by its object name, as the same widget.
        EXPECT_EQ(confirm.findChild<QLabel*>(QStringLiteral("lblRouteName")), confirm.lblRouteName);
    });

    packFrom(routes, routeOnDisk());

    EXPECT_EQ(cancel.answers(), 1);
    EXPECT_EQ(Forms::find<frmPackConfirm>(), nullptr);
    EXPECT_EQ(Forms::find<frmPack>(), nullptr);
    EXPECT_FALSE(packed());
    EXPECT_FALSE(QFileInfo::exists(
        programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/packedup.log"))));
}

// A name wider than the label beside the title lost its start.
TEST_F(PackRouteWindowsTest, ConfirmationShowsALongNamesStartAndEnd)
{
    auto* confirm = Forms::load<frmPackConfirm>();
    // The route is offered with an empty first member. The label shows the name in title case.
    confirm->offerRoute({ {}, QStringLiteral("great western mainline extended edition") });
    const ElidedLabel* label = confirm->lblRouteName;
    const QString shown = label->shownText();
    EXPECT_EQ(label->text(), "Great Western Mainline Extended Edition");
    EXPECT_TRUE(shown.startsWith("Great")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Edition")) << shown.toStdString();
    // The shown text keeps the start and the end and fits the label's content width, so the cut
    // falls in the middle.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());

    // Offering a short name afterwards shows it whole, with no elision left over from the long
    // one.
    confirm->offerRoute({ {}, QStringLiteral("alpine pass") });
    EXPECT_EQ(label->shownText(), "Alpine Pass");
}

TEST_F(PackRouteWindowsTest, PackWindowPacksAndOnlyYesToItsQuestionRemovesTheRoute)
{
    for (const MessageBox::Answer answer : { MessageBox::Answer::No, MessageBox::Answer::Yes }) {
        SCOPED_TRACE(answer == MessageBox::Answer::Yes ? "Yes" : "No");
        // Message boxes are reset on each pass, so shown() holds only this answer's question, and
        // the next answer is queued before the question appears.
        MessageBox::reset();
        MessageBox::setScripted(true);
        MessageBox::setNextAnswer(answer);
        // The files are created again on each pass, because a Yes answer removes both the route
        // folder and its saves.
        putSimulatorFile(QStringLiteral("ROUTES/Alpine Pass/Alpine.trk"));
        putSimulatorFile(QStringLiteral("ROUTES/Alpine Pass/TILES/-1.t"));
        putSimulatorFile(QStringLiteral("SAVES/Alpine Pass/a.sav"));
        auto* routes = openRouteManager();
        // Clicks OK on the confirmation as soon as it shows, so the pack proceeds.
        AnswerWhenShown<frmPackConfirm> confirm(&frmPackConfirm::btnOK);
        // Checks run when OK enables: title, name, finished caption, bar colour and arrow cursor,
        // all while the window is still up.
        ClickWhenEnabled<frmPack> finish(&frmPack::btnOK, [](frmPack& pack) {
            EXPECT_EQ(pack.size(), QSize(400, 253));
            EXPECT_EQ(pack.windowTitle(), "Sorvane is Working...");
            EXPECT_EQ(pack.lblRouteName->text(), "Alpine Pass");
            EXPECT_EQ(pack.ProgressBarZip->caption(), "Finished Packing!");
            EXPECT_EQ(pack.ProgressBarZip->barColor(), 49152);
            EXPECT_EQ(pack.cursor().shape(), Qt::ArrowCursor);
        });

        packFrom(routes, routeOnDisk());

        EXPECT_EQ(finish.clicks(), 1);
        EXPECT_TRUE(packed());
        ASSERT_EQ(MessageBox::shown().size(), 1);
        const MessageBox::Shown question = MessageBox::shown().first();
        EXPECT_TRUE(question.text.startsWith("Would you like to remove the alpine pass folder"))
            << question.text.toStdString();
        EXPECT_EQ(question.title, "Remove route folder?");
        EXPECT_EQ(question.buttons, MessageBox::Buttons::YesNo);
        EXPECT_EQ(question.icon, MessageBox::Icon::Exclamation);
        // No is the default button, so the route folder is removed only by an explicit Yes.
        EXPECT_EQ(question.defaultButton, MessageBox::Answer::No);
        const bool removed = answer == MessageBox::Answer::Yes;
        EXPECT_EQ(QFileInfo::exists(routeOnDisk()), !removed);
        // Yes also removes the route's folder under SAVES.
        EXPECT_EQ(QFileInfo::exists(m_simulator.nativePath(QStringLiteral("SAVES/Alpine Pass"))), !removed);
        EXPECT_EQ(Forms::find<frmPack>(), nullptr);
    }
}

// The reason fills the bar in red and keeps its start and the name at its
// end, however long the path.
TEST_F(PackRouteWindowsTest, FailedPackShowsWhyAndClosesWithoutTheQuestion)
{
    const QString deep = QStringLiteral("World/Scenery of the northern valley/Shapes and their textures");
    const struct {
        const char* label;
        // A non-empty locked path has a file placed below it; the folder's permissions are cleared
        // only while the pack runs.
        QString locked; // below the route folder, readable by no one while the pass runs
        QString caption;
        // A non-empty link path becomes a symbolic link to gone.ace in the temp root, which is
        // never created.
        QString link = {}; // below the route folder, to a texture that is gone
    } cases[] = {
        { "an empty route", {}, "Nothing to pack: alpine pass holds no file to add." },
        { "an unreadable folder", deep,
            "Cannot read the folder " + m_simulator.path() + "\\Routes\\Alpine Pass\\"
                + QString(deep).replace(u'/', u'\\') },
        // The zip cannot hold what the simulator would read there.
        { "a link that leads nowhere", {},
            "Cannot follow the link (No such file or directory): " + m_simulator.path()
                + "\\Routes\\Alpine Pass\\" + QString(deep).replace(u'/', u'\\') + "\\rock.ace",
            deep + "/rock.ace" },
    };
    // One manager serves every case; each case rebuilds the route folder before packing.
    auto* routes = openRouteManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a route folder holding only the empty subfolder Empty, which gives
        // the pack a folder with no file to add.
        QDir(routeOnDisk()).removeRecursively();
        QDir().mkpath(routeOnDisk(QStringLiteral("Empty")));
        if (!c.locked.isEmpty())
            putSimulatorFile(QStringLiteral("ROUTES/Alpine Pass/") + c.locked + QStringLiteral("/a.s"));
        if (!c.link.isEmpty()) {
            putSimulatorFile(QStringLiteral("ROUTES/Alpine Pass/Alpine.trk"));
            QDir().mkpath(QFileInfo(routeOnDisk(c.link)).path());
            ASSERT_TRUE(QFile::link(m_temp.nativePath(QStringLiteral("gone.ace")), routeOnDisk(c.link)));
        }
        AnswerWhenShown<frmPackConfirm> confirm(&frmPackConfirm::btnOK);
        ClickWhenEnabled<frmPack> finish(&frmPack::btnOK, [&c](frmPack& pack) {
            const CaptionProgressBar* bar = pack.ProgressBarZip;
            EXPECT_EQ(bar->caption(), c.caption);
            EXPECT_EQ(bar->barColor(), 221);
            // A failed pack still fills the bar to its maximum.
            EXPECT_EQ(bar->value(), bar->max());
            const QString shown = bar->shownCaption();
            EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), bar->width()) << shown.toStdString();
            // The shown caption must fit the bar's width and keep the first and last 12 characters
            // of the full caption, so both the start and the tail are visible.
            EXPECT_TRUE(shown.startsWith(c.caption.left(12))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(c.caption.right(12))) << shown.toStdString();
        });

        std::optional<PermissionsBindRoot> bound;
        if (!c.locked.isEmpty()) {
            // The permissions are removed only if the binding holds; otherwise the case stops
            // here.
            ASSERT_TRUE(bound.emplace().holds());
            ASSERT_TRUE(QFile::setPermissions(routeOnDisk(c.locked), {}));
        }
        packFrom(routes, routeOnDisk());
        // Read, write and execute are restored for the owner before the next case, so
        // removeRecursively can delete the locked folder again.
        if (!c.locked.isEmpty())
            QFile::setPermissions(
                routeOnDisk(c.locked), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Ends the binding after each case; reset on an empty optional does nothing.
        bound.reset();

        EXPECT_EQ(finish.clicks(), 1);
        // A failed pack asks no removal question.
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        // Empty survives, so nothing of the route was removed.
        EXPECT_TRUE(QFileInfo::exists(routeOnDisk(QStringLiteral("Empty"))));
        if (!c.link.isEmpty()) {
            // The pack leaves the dangling link where it was.
            EXPECT_TRUE(QFileInfo(routeOnDisk(c.link)).isSymLink());
        }
        EXPECT_FALSE(packed());
    }
}

} // namespace
