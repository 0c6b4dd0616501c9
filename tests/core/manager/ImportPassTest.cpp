/*
 * Tests ImportPass::run over the zips in downloaded_routes, with progress reported through a
 * BarRecorder and an animation callback whose on/off values are collected. The fixture creates the
 * program folders and a fresh route report. One test checks the early stop when there is no zip,
 * including which ProgramState flags change. The other checks the order of the phase captions and
 * that both routes end up filed.
 */
#include "core/manager/ImportPass.h"
#include "core/app/Layout.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteReport.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/RouteZip.h"

#include <QDir>
#include <QFileInfo>

namespace {

class ImportPassTest : public InstalledProgramTest {
protected:
    ImportPassTest()
    {
        ProgramFolderTree::createFolders();
        EXPECT_TRUE(RouteReport::fresh().saveTo(RouteReport::file()));
    }

    ImportPass::Outcome runPass()
    {
        return ImportPass::run(m_run, [this](bool on) { m_animation.append(on); });
    }

    QStringList entriesIn(const QString& relative) const
    {
        return QDir(programFile(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    BarRecorder m_sink;
    // Declared after m_sink, so the recorder exists before the run is constructed on it.
    ImportRun m_run { m_sink };
    QList<bool> m_animation;
};

TEST_F(ImportPassTest, NoZipToImportEndsAtOnceInRed)
{
    // Each row sets ZipsSetAside and RebuildRunning and gives the one caption expected; only with
    // zips set aside does it read "No new routes added."
    const struct {
        bool setAside;
        bool rebuild;
        const char* caption;
    } cases[] = {
        { false, false, "No new routes found." },
        { true, false, "No new routes added." },
        { false, true, "No new routes found." },
    };
    // Neither a file of another kind nor a folder named like a zip is input.
    putProgramFile("downloaded_routes/notes.txt", "notes");
    QDir().mkpath(programFile("downloaded_routes/folder.zip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // ProgramState is reset for each row, so flags from the previous row do not carry over.
        ProgramState::reset();
        ProgramState::current().ZipsSetAside = c.setAside;
        ProgramState::current().RebuildRunning = c.rebuild;
        // A made-zip note is planted so the check below shows the early stop empties that list.
        MadeZips::note("Sorvn-Left");
        // m_sink is assigned in place, so it stays the same member that m_run was constructed
        // with.
        m_sink = BarRecorder();
        m_animation.clear();

        const ImportPass::Outcome outcome = runPass();

        EXPECT_TRUE(outcome.noZip);
        EXPECT_EQ(outcome.routesFiled, 0);
        EXPECT_EQ(m_sink.captions, QStringList { c.caption });
        EXPECT_EQ(m_sink.colour, BarColor::Red);
        EXPECT_EQ(m_sink.value(), 100);
        // A single false and nothing else means the animation was never switched on.
        EXPECT_EQ(m_animation, QList<bool> { false }) << "no phase ran";
        EXPECT_EQ(entriesIn("downloaded_routes"), (QStringList { "folder.zip", "notes.txt" }));
        EXPECT_EQ(entriesIn("original_zips/Installed"), QStringList {});
        EXPECT_EQ(ProgramState::current().RouteReportIni, RouteReport::file());
        EXPECT_EQ(MadeZips::listed(), QStringList {});
        // A rebuild in progress is handed back: RebuildRunning ends false and RebuildFinished
        // true, while ZipsSetAside stays as set.
        EXPECT_EQ(outcome.rebuildHandBack, c.rebuild);
        EXPECT_FALSE(ProgramState::current().RebuildRunning);
        EXPECT_EQ(ProgramState::current().RebuildFinished, c.rebuild);
        EXPECT_EQ(ProgramState::current().ZipsSetAside, c.setAside);
    }
}

TEST_F(ImportPassTest, PhasesRunInOrderAndTheRoutesAreFiled)
{
    putProgramFile("downloaded_routes/Alpine.zip", routeZip("Alpine"));
    putProgramFile("downloaded_routes/Coastal.zip", routeZip("Coastal"));

    const ImportPass::Outcome outcome = runPass();

    EXPECT_FALSE(outcome.noZip);
    EXPECT_EQ(outcome.routesFiled, 2);
    EXPECT_FALSE(outcome.rebuildHandBack);
    const QStringList& captions = m_sink.captions;
    // Gives a caption's position in the recorded list, or -1 when it never appeared; captions from
    // different phases are ordered by comparing these positions.
    const auto at
        = [&captions](const char* caption) { return captions.indexOf(QString::fromLatin1(caption)); };
    EXPECT_LT(at("Verifying file integrity of Coastal.zip"), at("Generating route info..."));
    EXPECT_LT(at("Generating route info..."), at("Verifying... Alpine.zip"));
    EXPECT_LT(at("Verifying... Coastal.zip"), at("Extracting info from Alpine.zip"));
    // Alpine's integrity caption appears in no comparison above, so it is checked here to be
    // present at all.
    EXPECT_GE(at("Verifying file integrity of Alpine.zip"), 0);
    EXPECT_EQ(m_sink.caption(), "Finished adding 2 new routes.");
    EXPECT_EQ(m_sink.colour, BarColor::Green);
    EXPECT_EQ(m_sink.value(), 100);
    ASSERT_FALSE(m_animation.isEmpty());
    EXPECT_TRUE(m_animation.first());
    EXPECT_FALSE(m_animation.last());
    // The run's working lists of zips and keys are empty once the pass ends.
    EXPECT_TRUE(m_run.routeZips.isEmpty());
    EXPECT_TRUE(m_run.finalKeys.isEmpty());
    EXPECT_EQ(entriesIn("downloaded_routes"), QStringList {});
    EXPECT_TRUE(QFileInfo::exists(programFile("routes/Alpine.svz")));
    EXPECT_TRUE(QFileInfo::exists(programFile("routes/Coastal.svz")));
}

} // namespace
