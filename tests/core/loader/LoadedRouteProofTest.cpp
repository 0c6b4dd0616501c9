/*
 * Tests of LoadedRouteProof. placedBy compares the slot's files against Alpine's archive and the
 * undo list and answers Placed, NotPlaced or Unknown. proof checks the slot's record of a load
 * against the key the index names and answers Proven, Unproven or Unrecorded. The AlpineSlot
 * fixture builds the archive, the slot files and the undo list. LoadedRouteRecordTest adds a
 * recorded load on top of that. In each table row, a change lambda alters the fixture and the test
 * then compares the result with the row's expected answer.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/UndoLists.h"

#include "support/LoadRecord.h"
#include "support/RowName.h"
#include "support/ZipBuilder.h"

#include <functional>
#include <ostream>

namespace {

using LoadedRouteProof::Content;
using LoadedRouteProof::Proof;

// Declared ahead so the row's change can take an AlpineSlot& before the class is defined.
class AlpineSlot;

struct ProofRow {
    const char* name;
    std::function<void(AlpineSlot&)> change;
    Content content;
};

// Lets gtest print a failing row by its name rather than by its bytes.
void PrintTo(const ProofRow& row, std::ostream* out)
{
    *out << row.name;
}

// The slot as a load of Alpine left it, with no record: its tile, its world
// file and a shipped activity the driver may edit.
class AlpineSlot : public LoaderTest {
public:
    // The slot paths are in capitals while the undo list names them in lower case, and the "as
    // placed" row still expects Placed, so the check does not depend on letter case.
    AlpineSlot()
    {
        putArchive("Alpine",
            ZipBuilder()
                .file("Alpine/Tiles/a.t", "tile")
                .file("Alpine/World/w.w", "world")
                .file("Alpine/Activities/run.act", "shipped run")
                .build());
        put(inSlot("TILES\\a.t"), "tile");
        put(inSlot("WORLD\\w.w"), "world");
        put(inSlot("ACTIVITIES\\run.act"), "shipped run");
        EXPECT_TRUE(UndoLists::write(UndoLists::currentFile(),
            { inSlot("tiles\\a.t"), inSlot("world\\w.w"), inSlot("activities\\run.act") }));
    }

    using LoaderTest::bytes;
    using LoaderTest::library;
    using LoaderTest::put;
    using LoaderTest::putArchive;
    using LoaderTest::simulator;

    using LoaderTest::indexBytes;
    using LoaderTest::putIndex;

    QString inSlot(const QString& relative) const { return slot() + '\\' + relative; }
    QString record() const { return LoadSlot::routeRecord(simulator()); }
};

// Combines the slot fixture with one ProofRow per instantiated test.
class LoadedRouteProofTest : public AlpineSlot, public ::testing::WithParamInterface<ProofRow> { };

TEST_P(LoadedRouteProofTest, TheSlotHoldsARouteOnlyWithEveryPlacedFileAsItsArchiveHasIt)
{
    // The row changes the slot before the check, so the unchanged fixture is the "as placed" case.
    GetParam().change(*this);
    EXPECT_EQ(LoadedRouteProof::placedBy(simulator(), "Alpine"), GetParam().content);
}

// A file with the same size but other bytes is NotPlaced, so the content is compared, not only the
// size. An edited activity still counts as Placed. A missing or unreadable archive gives Unknown,
// not NotPlaced.
const ProofRow Rows[] = {
    { "as placed", [](AlpineSlot&) {}, Content::Placed },
    { "a file of the same size, other bytes", [](AlpineSlot& t) { t.put(t.inSlot("WORLD\\w.w"), "WORLD"); },
        Content::NotPlaced },
    { "a file of another size", [](AlpineSlot& t) { t.put(t.inSlot("WORLD\\w.w"), "worlds"); },
        Content::NotPlaced },
    { "a placed file missing",
        [](AlpineSlot& t) { ASSERT_TRUE(FileSystem::removeFile(t.inSlot("TILES\\a.t"))); },
        Content::NotPlaced },
    { "an activity the driver edited",
        [](AlpineSlot& t) { t.put(t.inSlot("ACTIVITIES\\run.act"), "edited run"); }, Content::Placed },
    { "a list short of a line",
        [](AlpineSlot& t) {
            // The list leaves out files that are still in the slot as the archive has them, and
            // that is enough for Placed.
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), { t.inSlot("tiles\\a.t") }));
        },
        Content::Placed },
    { "a list naming a file the archive does not place",
        [](AlpineSlot& t) {
            // x.w is in the slot and in the list, but the archive does not place it, so the slot
            // is not what Alpine's load placed.
            t.put(t.inSlot("WORLD\\x.w"), "x");
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(),
                { t.inSlot("tiles\\a.t"), t.inSlot("world\\w.w"), t.inSlot("world\\x.w") }));
        },
        Content::NotPlaced },
    { "no archive", [](AlpineSlot& t) { ASSERT_TRUE(FileSystem::removeFile(t.library() + "\\Alpine.svz")); },
        Content::Unknown },
    { "an archive that cannot be read", [](AlpineSlot& t) { t.putArchive("Alpine", "PK"); },
        Content::Unknown },
};

// rowTestName turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Slots, LoadedRouteProofTest, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<ProofRow>& row) { return rowTestName(row.param.name); });

// Alpine's load recorded over the slot of the fixture above; each row
// changes what a backup, an edit, another load or the driver may change.
struct RecordRow {
    const char* name;
    std::function<void(AlpineSlot&)> change;
    Proof proof;
};

void PrintTo(const RecordRow& row, std::ostream* out)
{
    *out << row.name;
}

class LoadedRouteRecordTest : public AlpineSlot, public ::testing::WithParamInterface<RecordRow> {
public:
    // The load of Alpine is recorded before every row's change, so each row starts from a proven
    // slot.
    LoadedRouteRecordTest() { EXPECT_TRUE(recordLoad(simulator(), "Alpine")); }
};

TEST_P(LoadedRouteRecordTest, OnlyTheRecordedLoadWhoseFilesTheSlotHoldsIsProven)
{
    GetParam().change(*this);
    // The index key is read as the pass would read it, after the row may have edited or replaced
    // the index.
    const QString indexed = ReadINI("Current", "Loaded", "none", ProgramFolder::indexFile());
    EXPECT_EQ(LoadedRouteProof::proof(simulator(), indexed), GetParam().proof);
}

const RecordRow RecordRows[] = {
    { "as loaded", [](AlpineSlot&) {}, Proof::Proven },
    { "an activity the driver edited",
        [](AlpineSlot& t) { t.put(t.inSlot("ACTIVITIES\\run.act"), "edited run, longer"); }, Proof::Proven },
    { "a placed file of another size", [](AlpineSlot& t) { t.put(t.inSlot("WORLD\\w.w"), "worlds"); },
        Proof::Unproven },
    { "a placed file gone",
        [](AlpineSlot& t) { ASSERT_TRUE(FileSystem::removeFile(t.inSlot("TILES\\a.t"))); }, Proof::Unproven },
    { "index and record from before another load",
        [](AlpineSlot& t) {
            // The index and record are saved first, then a Bravo load replaces Alpine's files and
            // records itself, and then the stale pair is put back. The record's files are gone
            // from the slot, so the proof fails.
            const std::optional<QByteArray> index = t.indexBytes();
            const std::optional<QByteArray> record = t.bytes(t.record());
            ASSERT_TRUE(FileSystem::removeFile(t.inSlot("TILES\\a.t")));
            t.put(t.inSlot("TILES\\b.t"), "another route's tile");
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), { t.inSlot("tiles\\b.t") }));
            ASSERT_TRUE(recordLoad(t.simulator(), "Bravo"));
            t.putIndex(*index);
            t.put(t.record(), *record);
        },
        Proof::Unproven },
    { "index from before a later load of the same key",
        [](AlpineSlot& t) {
            // A later load under the same key, with the earlier index put back, is Unproven. The
            // index's load identity must match the record, not just the key.
            const std::optional<QByteArray> index = t.indexBytes();
            ASSERT_TRUE(recordLoad(t.simulator(), "Alpine"));
            t.putIndex(*index);
        },
        Proof::Unproven },
    { "index edited to name another key",
        [](AlpineSlot&) {
            // The record is intact, but the index names a key that is not the recorded one.
            ASSERT_TRUE(WriteINI("Current", "Loaded", "Alpine (2)", ProgramFolder::indexFile()));
        },
        Proof::Unproven },
    { "index naming the key in other capitals",
        [](AlpineSlot&) { ASSERT_TRUE(WriteINI("Current", "Loaded", "ALPINE", ProgramFolder::indexFile())); },
        Proof::Proven },
    { "index without the load's identity",
        [](AlpineSlot& t) { t.putIndex("[Current]\r\nLoaded=Alpine\r\n"); }, Proof::Unproven },
    { "no record", [](AlpineSlot& t) { ASSERT_TRUE(LoadedRouteProof::forget(t.simulator())); },
        Proof::Unrecorded },
    { "a record an earlier version wrote",
        [](AlpineSlot& t) { t.put(t.record(), "[Current]\r\nLoaded=Alpine\r\n"); }, Proof::Unrecorded },
};

// Each record row runs as its own test, named by rowTestName from the row's name.
INSTANTIATE_TEST_SUITE_P(Records, LoadedRouteRecordTest, ::testing::ValuesIn(RecordRows),
    [](const ::testing::TestParamInfo<RecordRow>& row) { return rowTestName(row.param.name); });

} // namespace
