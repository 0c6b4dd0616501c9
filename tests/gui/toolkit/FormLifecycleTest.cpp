/*
 * Tests the window lifecycle kept by Forms: one instance per window class in load order, unloading
 * that can be refused and deletes later, and activation that runs once, after the code that showed
 * the window returns. Each test compares the shared ProbeForm log against the expected order of
 * load, activate, query and unload entries across several windows. The fixture unloads whatever is
 * left, so each test starts with no windows. Checks of the centring arithmetic and of a background
 * picture close the file.
 */
#include "ProbeForms.h"

#include "gui/toolkit/PassWindow.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// Returns only the entries logged from index start on, so a test can skip what its setup wrote.
QStringList logAfter(qsizetype start)
{
    return ProbeForm::log().mid(start);
}

// A progress window whose OK, disabled until its pass ends, unloads it; its
// pass tries to close it the ways a user and the program could.
class ProbePass : public PassWindow {
public:
    // OK starts disabled, so while the pass runs, the close box, which clicks OK, does nothing.
    ProbePass()
        : btnOK(new QPushButton(this))
    {
        btnOK->setEnabled(false);
        connect(btnOK, &QPushButton::clicked, this, [this] { unload(); });
        setCloseBoxButton(btnOK);
    }

    QPushButton* btnOK;
    bool unloadedWhileRunning = false;
    bool closedWhileRunning = false;

protected:
    // Both close() and unload() are tried while the pass is still working; the flags record
    // whether either took effect, and the test expects that neither did. Enabling OK last lets the
    // close box work once the pass is over.
    void runPass() override
    {
        close();
        closedWhileRunning = !isLoaded();
        unloadedWhileRunning = unload();
        btnOK->setEnabled(true);
    }
};
} // namespace

using FormLifecycleTest = FormsTest;

TEST_F(FormLifecycleTest, LoadKeepsOneWindowPerScreenInLoadOrder)
{
    // The string only names the probe in the log; loading Probe<1> again returns the same window
    // and logs nothing.
    auto* main = Forms::load<Probe<1>>("W");
    auto* dialog = Forms::load<Probe<2>>("A");
    EXPECT_EQ(Forms::load<Probe<1>>("again"), main);
    EXPECT_EQ(Forms::loaded(), (QList<Form*> { main, dialog }));
    EXPECT_EQ(ProbeForm::log(), (QStringList { "W load", "A load" }));

    ASSERT_TRUE(main->unload());
    EXPECT_EQ(Forms::loaded(), QList<Form*> { dialog });
    EXPECT_EQ(Forms::find<Probe<1>>(), nullptr);
    // After an unload the class can load again, and the new window goes to the end of the load
    // order.
    auto* fresh = Forms::load<Probe<1>>("W2");
    EXPECT_EQ(Forms::loaded(), (QList<Form*> { dialog, fresh }));
}

TEST_F(FormLifecycleTest, UnloadIsDeferredAndMayBeRefused)
{
    auto* form = Forms::load<Probe<1>>("W");
    form->showModeless();
    // Showing posts the activation, and it runs here, which gives "W activate" in the log.
    processPendingEvents();
    const QPointer<Form> alive(form);

    // A refused queryUnload leaves the window loaded and shown, and the log records "W refuses".
    form->refuseUnload = true;
    EXPECT_FALSE(form->unload());
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->isVisible());

    form->refuseUnload = false;
    EXPECT_TRUE(form->unload());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Forms::count(), 0);
    EXPECT_TRUE(form->unload()) << "unloading an unloaded window changes nothing";
    EXPECT_TRUE(alive) << "deleted only when the event loop gets back";
    // Delivering deferred deletes does what the event loop would do when it regains control.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(ProbeForm::log(), (QStringList { "W load", "W activate", "W refuses", "W query", "W unload" }));
}

TEST_F(FormLifecycleTest, CloseBoxAsksTheWindowToUnload)
{
    auto* form = Forms::load<Probe<1>>("W");
    form->showModeless();
    form->refuseUnload = true;
    // Closing goes through the same query as unload, so a refusal keeps the window.
    form->close();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->isVisible());
    form->refuseUnload = false;
    form->close();
    EXPECT_FALSE(form->isLoaded());
}

TEST_F(FormLifecycleTest, CloseBoxClicksItsButtonAndDoesNothingWhileTheButtonIsDisabled)
{
    auto* form = Forms::load<Probe<1>>("W");
    auto* ok = new QPushButton(form);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, form, [&clicks, form] {
        ++clicks;
        form->unload();
    });
    form->setCloseBoxButton(ok);
    form->showModeless();
    processPendingEvents();

    // While the close box's button is disabled, closing neither clicks it nor unloads the window.
    ok->setEnabled(false);
    form->close();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->isVisible());

    ok->setEnabled(true);
    form->close();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form->isLoaded());
}

TEST_F(FormLifecycleTest, PassWindowCannotBeClosedWhileItsPassWorks)
{
    auto* window = Forms::load<ProbePass>();
    window->showModeless();
    // The pass runs during these events, and both of its attempts to close the window fail.
    processPendingEvents();
    EXPECT_FALSE(window->closedWhileRunning);
    EXPECT_FALSE(window->unloadedWhileRunning);
    ASSERT_TRUE(window->isLoaded());

    window->close();
    EXPECT_FALSE(window->isLoaded()) << "after the pass the close box does what OK does";
}

TEST_F(FormLifecycleTest, ActivatesOnFirstShowOnlyNotOnFocusOrModelessSiblings)
{
    auto* main = Forms::load<Probe<1>>("W");
    main->showModeless();
    EXPECT_EQ(ProbeForm::log(), QStringList { "W load" }) << "activation waits until the caller returns";
    processPendingEvents();
    EXPECT_EQ(Forms::active(), main);

    const qsizetype start = ProbeForm::log().size();
    main->showModeless();
    // A repeated showModeless, activateWindow and a WindowActivate event all leave activate()
    // alone; only the first show calls it.
    main->activateWindow();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(main, &activation);
    processPendingEvents();
    EXPECT_TRUE(logAfter(start).isEmpty()) << "showing again and window-manager focus do not activate";

    auto* sibling = Forms::load<Probe<2>>("X");
    sibling->showModeless();
    processPendingEvents();
    EXPECT_EQ(Forms::active(), sibling);
    ASSERT_TRUE(sibling->unload());
    processPendingEvents();
    EXPECT_EQ(logAfter(start), (QStringList { "X load", "X activate", "X query", "X unload" }));
}

TEST_F(FormLifecycleTest, ModalChildClosingActivatesItsOwnerOnceAfterwards)
{
    auto* main = Forms::load<Probe<1>>("W");
    main->showModeless();
    processPendingEvents();

    auto* child = Forms::load<Probe<2>>("A");
    // A unloads itself while it activates, so showModal returns only after A is gone and before
    // main's handler goes on.
    child->onActivate = [](ProbeForm& self) { self.unload(); };
    child->showModal();
    main->note("handler goes on");
    // "W activate" comes only after the handler's note, and only once.
    processPendingEvents();

    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "W load", "W activate", "A load", "A activate", "A query", "A unload",
            "W handler goes on", "W activate" }));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { main });
}

TEST_F(FormLifecycleTest, HandOverChainActivatesTheOwnerOnlyWhenTheChainHasReturned)
{
    auto* main = Forms::load<Probe<1>>("W");
    main->showModeless();
    processPendingEvents();

    auto* first = Forms::load<Probe<2>>("A");
    // A hands over to B: it unloads itself, then shows B modally from inside its own activation.
    first->onActivate = [](ProbeForm& self) {
        auto* next = Forms::load<Probe<3>>("B");
        next->onActivate = [](ProbeForm& last) {
            // B checks that it is the active window while A's handler is still on the stack.
            last.note(Forms::active() == &last ? "is active" : "is not active");
            last.unload();
        };
        self.unload();
        next->showModal();
        self.note("goes on after B");
    };
    first->showModal();
    processPendingEvents();

    // W reactivates once, after "A goes on after B", when the whole chain has unwound.
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "W load", "W activate", "A load", "A activate", "B load", "A query", "A unload",
            "B activate", "B is active", "B query", "B unload", "A goes on after B", "W activate" }));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { main });
}

TEST_F(FormLifecycleTest, ModalShownFromAnActivationReactivatesAfterThatActivationReturns)
{
    auto* main = Forms::load<Probe<1>>("W");
    bool firstTime = true;
    // Only the first activation opens the welcome dialog, so W's later reactivation does not open
    // it again.
    main->onActivate = [&firstTime](ProbeForm& self) {
        if (!firstTime) {
            return;
        }
        firstTime = false;
        auto* welcome = Forms::load<Probe<2>>("A");
        welcome->onActivate = [](ProbeForm& dialog) { dialog.unload(); };
        welcome->showModal();
        // A long pass keeps painting: pending events run, but the window's
        // own activation must not start again inside itself.
        processPendingEvents();
        self.note("activation ends");
    };
    main->showModeless();
    processPendingEvents();

    // The second "W activate" follows "activation ends": the reactivation waits for the running
    // activation instead of nesting inside its processPendingEvents.
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "W load", "W activate", "A load", "A activate", "A query", "A unload",
            "W activation ends", "W activate" }));
}

TEST_F(FormLifecycleTest, ModelessWindowShownByAClosingWindowActivatesOnItsFirstShow)
{
    auto* manager = Forms::load<Probe<1>>("R");
    manager->showModeless();
    processPendingEvents();

    // The manager's OK: unload me, then load and show a new main window.
    ASSERT_TRUE(manager->unload());
    auto* main = Forms::load<Probe<2>>("W");
    main->showModeless();
    // W activates on its first show, even though the window that showed it has just gone.
    processPendingEvents();

    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "R load", "R activate", "R query", "R unload", "W load", "W activate" }));
    EXPECT_EQ(Forms::active(), main);
}

TEST_F(FormLifecycleTest, ProgramEndsWhenTheLastWindowUnloadsNotWhileHandingOver)
{
    auto* manager = Forms::load<Probe<1>>("R");
    manager->showModeless();
    // R unloads and W loads in one callback, so the window count is briefly zero, and the program
    // must not end then.
    QTimer::singleShot(0, manager, [manager] {
        manager->unload();
        auto* main = Forms::load<Probe<2>>("W");
        main->onActivate = [](ProbeForm& self) { self.unload(); };
        main->showModeless();
    });
    // Fails the test instead of hanging when the program never ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    // exec returns 0 only when the loop ends normally; the guard's exit would return 1.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(ProbeForm::log(),
        (QStringList {
            "R load", "R activate", "R query", "R unload", "W load", "W activate", "W query", "W unload" }));
}

TEST(FormGeometryTest, CentredOriginUsesWholeHalves)
{
    struct Case {
        QSize screen;
        QSize window;
        QPoint origin;
    };
    // Each origin is (screen - window) / 2 in integer division: (1024 - 640) / 2 = 192 and (768 -
    // 340) / 2 = 214; 1025 and 769 drop the odd half and give the same. Negative halves truncate
    // toward zero: -1 / 2 = 0, -3 / 2 = -1, -5 / 2 = -2.
    const Case cases[] = {
        { { 1024, 768 }, { 640, 340 }, { 192, 214 } },
        { { 1025, 769 }, { 640, 340 }, { 192, 214 } },
        { { 800, 600 }, { 801, 601 }, { 0, 0 } },
        { { 800, 600 }, { 803, 605 }, { -1, -2 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Form::centredOrigin(c.screen, c.window), c.origin)
            << c.screen.width() << 'x' << c.window.width();
    }
}

TEST_F(FormLifecycleTest, BackgroundFixesTheSizeAndTitleIsTheProgramName)
{
    auto* form = Forms::load<Probe<1>>("W");
    QPixmap picture(640, 340);
    picture.fill(Qt::darkBlue);
    // A 640x340 picture sets both the minimum and the maximum size, so the window cannot be
    // resized.
    form->setBackground(picture);
    EXPECT_EQ(form->size(), QSize(640, 340));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowTitle(), "Sorvane");
    // The pixel at (10, 10) shows that the picture is painted as the background.
    EXPECT_EQ(form->grab().toImage().pixelColor(10, 10), QColor(Qt::darkBlue));
}
