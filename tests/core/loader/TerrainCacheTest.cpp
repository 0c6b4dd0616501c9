/*
 * Checks that a route's generated terrain is packed into a library archive when another route is
 * loaded, and unpacked into Tiles when that route is loaded again. The fixture creates the program
 * folders, settings, an index and archives for Alpine and Bravo. load runs a whole LoadPass for a
 * key, recording the bar and the order of the view's terrain-notice and route-name calls. generate
 * writes fake terrain into the slot and putCache writes a ready archive, so tests can drive either
 * whole loads or the TerrainCache steps directly.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/common/ZipReader.h"
#include "core/loader/LoadPass.h"
#include "core/loader/TerrainCache.h"

#include "support/ZipBuilder.h"

namespace {

// Caption expected only when a route that has a terrain cache is loaded, as Alpine is the second
// time.
const QString Optimizing = QStringLiteral("Optimizing terrain generation speed...");

// Two routes in the library, nothing loaded yet; the slot's terrain is what
// the simulator generates while a route is driven.
class TerrainCacheTest : public LoaderTest {
protected:
    TerrainCacheTest()
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + simulator().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        putIndex("[Current]\r\nLoaded=No Data!\r\nZip=Alpine\r\nTemp=Alpine\r\n");
        putArchive(QStringLiteral("Alpine"), ZipBuilder().file("Alpine/Tiles/-1.t", "alpine tile").build());
        putArchive(QStringLiteral("Bravo"), ZipBuilder().file("Bravo/Tiles/-2.t", "bravo tile").build());
    }

    // Sets LoadZip to the key, resets both recorders and runs the whole pass; the view callbacks
    // append to m_events, so the order of the notices can be checked.
    LoadPass::Outcome load(const QString& key)
    {
        ProgramState::current().LoadZip = key;
        m_bar = BarRecorder();
        m_events.clear();
        LoadPass::View view;
        view.showTerrainNotice
            = [this](bool shown) { m_events.append(shown ? "terrain shown" : "terrain hidden"); };
        view.showRouteName = [this] { m_events.append("route name"); };
        return LoadPass::run(m_bar, view).outcome;
    }

    // Terrain the simulator generated: "<name>_e.raw" and "<name>_n.raw"
    // files, alternating between Tiles and LO_Tiles.
    QStringList generate(int count) const
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // E.g. count 4 gives -0_e.raw and -1_n.raw in Tiles, then -2_e.raw and -3_n.raw in
            // LO_Tiles; each file holds its own name as bytes, so a moved file can be traced.
            const QString name = QStringLiteral("-%1_%2.raw").arg(i).arg(i % 2 ? 'n' : 'e');
            put(slot() + (i % 4 < 2 ? "\\Tiles\\" : "\\LO_Tiles\\") + name, name.toUtf8());
            names.append(name);
        }
        return names;
    }

    static QString cacheOf(const QString& key) { return Library::terrainCache(key).value_or(QString()); }
    // Path of the archive while it is being written: the cache path without its last four
    // characters, plus .tmp.
    static QString buildingOf(const QString& key) { return cacheOf(key).chopped(4) + ".tmp"; }

    // Writes a cache archive of entries files named Tiles/old<i>_e.raw, each holding old.
    static void putCache(const QString& key, int entries)
    {
        ZipBuilder zip;
        for (int i = 0; i < entries; ++i)
            zip.file(QStringLiteral("Tiles/old%1_e.raw").arg(i), "old");
        put(cacheOf(key), zip.build());
    }

    LoadPlaces places(const QString& key) const { return { simulator(), slot(), key }; }

    BarRecorder m_bar;
    QStringList m_events;
};

TEST_F(TerrainCacheTest, TerrainLeavesWithItsRouteAndComesBackIntoTiles)
{
    ASSERT_EQ(load("Alpine"), LoadPass::Outcome::Finished);
    QStringList generated = generate(9);
    // Neither this tile nor other.raw follows the terrain naming, so neither may enter Alpine's
    // cache.
    put(slot() + "\\LO_Tiles\\-1.t", "lo tile");
    put(slot() + "\\Tiles\\other.raw", "not terrain");

    ASSERT_EQ(load("Bravo"), LoadPass::Outcome::Finished);
    generated.sort();
    EXPECT_EQ(cachedNames("Alpine"), generated);
    EXPECT_FALSE(exists(buildingOf("Alpine")));
    // The notice is shown and then hidden around the gathering, before the route name appears.
    EXPECT_EQ(m_events, (QStringList { "terrain shown", "terrain hidden", "route name" }));
    // Only Bravo's archive tile remains; the old route's terrain and stray files are gone from
    // both tile folders.
    EXPECT_EQ(names(slot() + "\\Tiles"), QStringList { "-2.t" });
    EXPECT_EQ(names(slot() + "\\LO_Tiles"), QStringList());
    EXPECT_FALSE(m_bar.captions.contains(Optimizing)) << "Bravo has no cache";

    ASSERT_EQ(load("Alpine"), LoadPass::Outcome::Finished);
    EXPECT_TRUE(m_bar.captions.contains(Optimizing));
    QStringList inTiles = generated + QStringList { "-1.t" };
    inTiles.sort();
    EXPECT_EQ(names(slot() + "\\Tiles"), inTiles);
    // -3_n.raw was generated into LO_Tiles but must come back in Tiles.
    EXPECT_EQ(bytes(slot() + "\\Tiles\\-3_n.raw"), QByteArray("-3_n.raw")) << "taken from LO_Tiles";
    EXPECT_EQ(names(slot() + "\\LO_Tiles"), QStringList());
    EXPECT_TRUE(exists(cacheOf("Alpine"))) << "a cache stays until the route is filed again";
}

// A cache of six entries or fewer is discarded whenever the load checks it,
// a usable one is never rebuilt from newer terrain.
TEST_F(TerrainCacheTest, OnlyCachesOfSevenEntriesOrMoreAreKept)
{
    struct Case {
        int cachedBefore; // entries of Alpine's cache before the load; 0: none
        int generated; // terrain files in the slot
        int cachedAfter; // 0: no cache
    };
    // Fresh terrain of six is dropped and of seven is kept; a cache of six is replaced by eight
    // new files or discarded when only three exist; a cache of seven is kept over nine newer
    // files.
    const Case cases[] = {
        { 0, 6, 0 },
        { 0, 7, 7 },
        { 6, 8, 8 },
        { 6, 3, 0 },
        { 7, 9, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cachedBefore << " cached, " << c.generated << " generated");
        ASSERT_TRUE(!exists(cacheOf("Alpine")) || FileSystem::removeFile(cacheOf("Alpine")));
        if (c.cachedBefore)
            putCache("Alpine", c.cachedBefore);
        generate(c.generated);

        // keepOfPrevious settles Alpine's cache while Bravo loads, and clearSlot must then leave
        // both tile folders empty.
        EXPECT_TRUE(TerrainCache::keepOfPrevious(places("Bravo"), "Alpine", m_bar).ok());
        EXPECT_EQ(TerrainCache::clearSlot(places("Bravo")), 0);

        if (c.cachedAfter)
            EXPECT_EQ(cachedNames("Alpine").size(), c.cachedAfter);
        else
            EXPECT_FALSE(exists(cacheOf("Alpine")));
        EXPECT_EQ(names(slot() + "\\Tiles") + names(slot() + "\\LO_Tiles"), QStringList());
    }
}

TEST_F(TerrainCacheTest, NothingToGatherWritesNoArchiveAndTheLoadGoesOn)
{
    ASSERT_EQ(load("Alpine"), LoadPass::Outcome::Finished);
    put(slot() + "\\Tiles\\other.raw", "not terrain");

    ASSERT_EQ(load("Bravo"), LoadPass::Outcome::Finished);
    EXPECT_FALSE(exists(cacheOf("Alpine")));
    EXPECT_FALSE(exists(buildingOf("Alpine")));
    // Only the hidden notice appears: nothing was gathered, so neither an archive nor a temporary
    // file is written.
    EXPECT_EQ(m_events, (QStringList { "terrain hidden", "route name" }));
    EXPECT_EQ(names(slot() + "\\Tiles"), QStringList { "-2.t" });

    ASSERT_EQ(load("Alpine"), LoadPass::Outcome::Finished);
    EXPECT_FALSE(m_bar.captions.contains(Optimizing));
}

} // namespace
