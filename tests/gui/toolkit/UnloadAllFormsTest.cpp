/*
 * Tests UnloadAllForms and UnloadForms::after through the ProbeForm fixture. Its shared log
 * records, in order, each window's query, its unload, or its refusal. UnloadAllForms walks the
 * loaded windows newest first and stops at a refusal unless it is forced. Only a forced call adds
 * to m_processEnds. A main window unloading itself calls UnloadForms::after to clear the windows
 * loaded after it, and its log line shows whether any were kept.
 */
#include "ProbeForms.h"

#include "gui/toolkit/UnloadAllForms.h"

namespace {
// Loads windows A (oldest), B and C.
QList<ProbeForm*> loadThree()
{
    // The list keeps load order, so forms[0] is A and forms[1] is B. Clearing the log afterwards
    // drops whatever loading wrote, so each test sees only the unload activity.
    QList<ProbeForm*> forms { Forms::load<Probe<1>>("A"), Forms::load<Probe<2>>("B"),
        Forms::load<Probe<3>>("C") };
    ProbeForm::log().clear();
    return forms;
}
} // namespace

using UnloadAllFormsTest = FormsTest;

TEST_F(UnloadAllFormsTest, UnloadsNewestFirstAndLetsTheProgramEndByItself)
{
    loadThree();
    UnloadAllForms(false);
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "C query", "C unload", "B query", "B unload", "A query", "A unload" }));
    EXPECT_EQ(Forms::count(), 0);
    EXPECT_EQ(m_processEnds, 0);
}

TEST_F(UnloadAllFormsTest, StopsAtTheFirstWindowThatRefuses)
{
    const QList<ProbeForm*> forms = loadThree();
    forms[1]->refuseUnload = true;
    UnloadAllForms(false);
    // C unloads before B is reached, and once B refuses, A is never even queried. So A and B both
    // stay loaded.
    EXPECT_EQ(ProbeForm::log(), (QStringList { "C query", "C unload", "B refuses" }));
    EXPECT_EQ(Forms::loaded(), (QList<Form*> { forms[0], forms[1] }));
    EXPECT_EQ(m_processEnds, 0);
}

TEST_F(UnloadAllFormsTest, ForceEndGoesPastRefusalsAndEndsTheProcess)
{
    const QList<ProbeForm*> forms = loadThree();
    forms[1]->refuseUnload = true;
    UnloadAllForms(true);
    // With force, the walk goes past B's refusal and still queries and unloads A. B alone stays
    // loaded, and one process end is counted.
    EXPECT_EQ(ProbeForm::log(), (QStringList { "C query", "C unload", "B refuses", "A query", "A unload" }));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { forms[1] });
    EXPECT_EQ(m_processEnds, 1);

    forms[1]->refuseUnload = false;
    // A second forced call, with nothing refusing now, clears B and counts a second end. Forcing
    // ends the process whether or not anything refused.
    UnloadAllForms(true);
    EXPECT_EQ(Forms::count(), 0);
    EXPECT_EQ(m_processEnds, 2) << "forced even when nothing refused";
}

// The main window's unload handler: when it unloads itself (to make way for
// another screen, or on Exit) the windows loaded after it go first.
class MainProbe : public Probe<10> {
public:
    using Probe<10>::Probe;

protected:
    void onUnload() override
    {
        Probe<10>::onUnload();
        // The base handler logs "M unload" before after() runs. That is why the later windows'
        // entries come between M's unload and its closing note.
        note(UnloadForms::after(this) ? "cleared later windows" : "kept a later window");
    }
};

TEST_F(UnloadAllFormsTest, WindowUnloadingItselfUnloadsOnlyTheWindowsLoadedAfterIt)
{
    auto* before = Forms::load<Probe<1>>("A");
    auto* main = Forms::load<MainProbe>("M");
    Forms::load<Probe<2>>("B");
    Forms::load<Probe<3>>("C");
    ProbeForm::log().clear();

    // A, loaded before M, is neither queried nor unloaded.
    ASSERT_TRUE(main->unload());
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "M query", "M unload", "C query", "C unload", "B query", "B unload",
            "M cleared later windows" }));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { before });
    EXPECT_EQ(m_processEnds, 0);
}

TEST_F(UnloadAllFormsTest, WindowUnloadingItselfStopsAtALaterWindowThatRefuses)
{
    auto* main = Forms::load<MainProbe>("M");
    auto* stays = Forms::load<Probe<2>>("B");
    Forms::load<Probe<3>>("C");
    stays->refuseUnload = true;
    ProbeForm::log().clear();

    // M's own unload still reports success when B refuses. after() returns false, the note says a
    // later window was kept, and B stays loaded.
    ASSERT_TRUE(main->unload());
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "M query", "M unload", "C query", "C unload", "B refuses", "M kept a later window" }));
    EXPECT_EQ(Forms::loaded(), QList<Form*> { stays });
}

TEST_F(UnloadAllFormsTest, ExitThroughTheMainWindowLeavesNoWindow)
{
    Forms::load<MainProbe>("M");
    Forms::load<Probe<2>>("B");
    ProbeForm::log().clear();
    // The walk reaches B first because it is newest. When M unloads, after() finds no later window
    // and reports them cleared.
    UnloadAllForms(false);
    EXPECT_EQ(ProbeForm::log(),
        (QStringList { "B query", "B unload", "M query", "M unload", "M cleared later windows" }));
    EXPECT_EQ(Forms::count(), 0);
    EXPECT_EQ(m_processEnds, 0);
}
