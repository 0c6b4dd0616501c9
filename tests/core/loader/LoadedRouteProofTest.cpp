#include "support/LoaderTest.h"

#include "core/common/FileSystem.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/UndoLists.h"

#include "support/ZipBuilder.h"

#include <cctype>
#include <functional>
#include <ostream>

namespace {

using LoadedRouteProof::Content;

class LoadedRouteProofTest;

struct ProofRow {
    const char* name;
    std::function<void(LoadedRouteProofTest&)> change;
    Content content;
};

void PrintTo(const ProofRow& row, std::ostream* out)
{
    *out << row.name;
}

// The slot as a load of Alpine left it, with no record: its tile, its world
// file and a shipped activity the driver may edit.
class LoadedRouteProofTest : public LoaderTest, public ::testing::WithParamInterface<ProofRow> {
public:
    LoadedRouteProofTest()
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

    using LoaderTest::library;
    using LoaderTest::put;
    using LoaderTest::putArchive;
    using LoaderTest::simulator;

    QString inSlot(const QString& relative) const { return slot() + '\\' + relative; }
};

TEST_P(LoadedRouteProofTest, TheSlotHoldsARouteOnlyWithEveryPlacedFileAsItsArchiveHasIt)
{
    GetParam().change(*this);
    EXPECT_EQ(LoadedRouteProof::placedBy(simulator(), "Alpine"), GetParam().content);
}

const ProofRow Rows[] = {
    { "as placed", [](LoadedRouteProofTest&) {}, Content::Placed },
    { "a file of the same size, other bytes",
        [](LoadedRouteProofTest& t) { t.put(t.inSlot("WORLD\\w.w"), "WORLD"); }, Content::NotPlaced },
    { "a file of another size", [](LoadedRouteProofTest& t) { t.put(t.inSlot("WORLD\\w.w"), "worlds"); },
        Content::NotPlaced },
    { "a placed file missing",
        [](LoadedRouteProofTest& t) { ASSERT_TRUE(FileSystem::removeFile(t.inSlot("TILES\\a.t"))); },
        Content::NotPlaced },
    { "an activity the driver edited",
        [](LoadedRouteProofTest& t) { t.put(t.inSlot("ACTIVITIES\\run.act"), "edited run"); },
        Content::Placed },
    { "a list short of a line",
        [](LoadedRouteProofTest& t) {
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), { t.inSlot("tiles\\a.t") }));
        },
        Content::Placed },
    { "a list naming a file the archive does not place",
        [](LoadedRouteProofTest& t) {
            t.put(t.inSlot("WORLD\\x.w"), "x");
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(),
                { t.inSlot("tiles\\a.t"), t.inSlot("world\\w.w"), t.inSlot("world\\x.w") }));
        },
        Content::NotPlaced },
    { "no archive",
        [](LoadedRouteProofTest& t) { ASSERT_TRUE(FileSystem::removeFile(t.library() + "\\Alpine.svz")); },
        Content::Unknown },
    { "an archive that cannot be read", [](LoadedRouteProofTest& t) { t.putArchive("Alpine", "PK"); },
        Content::Unknown },
};

INSTANTIATE_TEST_SUITE_P(Slots, LoadedRouteProofTest, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<ProofRow>& row) {
        std::string name;
        for (const char c : std::string(row.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(LoaderTest, TheLoadsRecordNamesItsKeyUntilItIsForgotten)
{
    put(slot() + "\\WORLD\\w.w", "world");
    EXPECT_EQ(LoadedRouteProof::recordedKey(simulator()), std::nullopt);
    ASSERT_TRUE(LoadedRouteProof::record(simulator(), "Alpine"));
    EXPECT_EQ(LoadedRouteProof::recordedKey(simulator()), "Alpine");
    ASSERT_TRUE(LoadedRouteProof::forget(simulator()));
    EXPECT_EQ(LoadedRouteProof::recordedKey(simulator()), std::nullopt);
    EXPECT_TRUE(LoadedRouteProof::forget(simulator())) << "nothing to forget";
}

} // namespace
