/*
 * Runs each FaultRow as its own parameterised test on a fresh fixture. The fixture files the
 * archives Old and New with their library activities and a saved game of New's, and builds a load
 * slot as a load of Old left it and its driver then changed it: undo lists, a backup of a stock
 * world file, a saved game, an edited activity, terrain tiles and the slot's record of the load. A
 * row spoils one thing, runs LoadPass or CleanPass through load() or clean(), and checks the
 * recorded bar and where every file went. FailingOperation makes numbered calls of the chosen file
 * operations fail while it lives, or only counts them. Helpers group the arrangements and
 * expectations that several rows share.
 */
#include "support/DiskSnapshot.h"
#include "support/LoadRecord.h"
#include "support/LoaderTest.h"
#include "support/UnreadableFile.h"
#include "support/ZipBuilder.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadGate.h"
#include "core/app/LoadUnderWay.h"
#include "core/app/LoadedInIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/UndoLists.h"
#include "gui/app/frmWelcome.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/Forms.h"
#include "support/PermissionsBindRoot.h"
#include "support/RowName.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Faults that cost the user a saved game, an activity or a stock file, or
// reported a failure as success: one row each, numbered as reported. Every
// row arranges the slot as a load of Old left it and its driver changed it,
// spoils one thing, and checks that nothing is lost.
namespace {

using FileSystem::FailingOperation;
using FileSystem::Operation;

// Declared ahead because a FaultRow's callable takes the fixture, which is defined after it.
class StateLossFaultsTest;

// A row is a name and a callable run on the fixture; the name also becomes the test's name through
// rowTestName at the end of the file.
struct FaultRow {
    const char* name;
    std::function<void(StateLossFaultsTest&)> run;
};

// googletest prints a parameter with PrintTo when a test fails; printing only the name keeps the
// callable's bytes out of the report.
void PrintTo(const FaultRow& row, std::ostream* out)
{
    *out << row.name;
}

// googletest makes a new fixture for each row, so no row sees the files another row left.
class StateLossFaultsTest : public LoaderTest, public ::testing::WithParamInterface<FaultRow> {
public:
    StateLossFaultsTest()
    {
        // The program's folders come first, before any of its files is put in them.
        ProgramFolderTree::createFolders();
        // The settings point the simulator path at the fixture's own simulator folder.
        putSettings("[TrainSim]\r\nPath=" + simulator().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        // Old is loaded by the index; rows that lose or edit the index start from this one.
        putIndex("[Current]\r\nLoaded=Old\r\nZip=New\r\nTemp=New Line\r\n");
        // Both archives place one tile and one world file; Old's names give the slot paths old.t
        // and w.w used below.
        putArchive("Old", ZipBuilder().file("Old/Tiles/old.t", "old").file("Old/World/w.w", "old w").build());
        putArchive("New", ZipBuilder().file("New/Tiles/new.t", "new").file("New/World/n.w", "new w").build());
        // The library's own files: Old's shipped activity, and New's activity and saved game,
        // which rows check are never mixed with Old's.
        put(inLibrary("activities\\activities\\Old\\shipped.act"), "shipped");
        put(inLibrary("activities\\activities\\New\\new.act"), "new act");
        put(inLibrary("Saves\\New\\new.sav"), "new save");
        // Stock textures elsewhere in the simulator, which the rows numbered 12 and 13 take away.
        put(simulator() + "\\Routes\\USA1\\Textures\\Snow\\ACleanTrack1.ace", "snow track");
        put(simulator() + "\\Routes\\Europe2\\TerrTex\\Snow\\oegenfield3.ace", "heavy snow");

        // The slot as the load of Old left it, and as its driver changed it.
        put(inSlot("SHAPES\\stock.s"), "stock shape");
        put(inSlot("Textures\\Snow\\stock.ace"), "stock");
        put(inSlot("Tiles\\old.t"), "old");
        put(inSlot("World\\w.w"), "old w");
        // The stock bytes of w.w that Old's load replaced, kept under the backup name; row 6
        // expects w.w to hold them again once Old is gone.
        put(inSlot("World\\hv-bak-w.w"), "stock w");
        // The current undo list names the two files Old's load placed, in lower case, while the
        // files on disk keep their mixed case.
        EXPECT_TRUE(
            UndoLists::write(UndoLists::currentFile(), { inSlot("tiles\\old.t"), inSlot("world\\w.w") }));
        // The default undo list names the backup, so a later load knows to put it back.
        EXPECT_TRUE(UndoLists::write(UndoLists::defaultFile(), { inSlot("world\\hv-bak-w.w") }));
        // shipped.act matches the library's copy; edited.act exists only in the slot, the driver's
        // change that must not be lost.
        put(inSlot("ACTIVITIES\\shipped.act"), "shipped");
        put(inSlot("ACTIVITIES\\edited.act"), "edited");
        // The driver's saved game, in the slot only: most rows check where it ends up.
        put(slotSaves() + "\\game.sav", "game");
        // Seven terrain tiles, t1_e.raw to t7_e.raw, which a load of another route keeps in the
        // library's terrain cache under Old's name.
        for (int i = 1; i <= 7; ++i)
            put(inSlot(QStringLiteral("TILES\\t%1_e.raw").arg(i)), "terrain");
        // Writes the slot's record of the load of Old, so the slot starts proved to hold Old.
        EXPECT_TRUE(recordLoad(simulator(), "Old"));
    }

    ~StateLossFaultsTest() override
    {
        // Unloads from the last window back, since each unload shortens the list; the deferred
        // deletes then run so no window outlives the row.
        while (Forms::count() > 0)
            Forms::at(Forms::count() - 1)->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    using LoaderTest::bytes;
    using LoaderTest::exists;
    using LoaderTest::m_simulator;
    using LoaderTest::m_temp;
    using LoaderTest::names;
    using LoaderTest::programFile;
    using LoaderTest::put;
    using LoaderTest::putArchive;
    using LoaderTest::putIndex;
    using LoaderTest::simulator;
    using LoaderTest::slot;

    QString inSlot(const QString& relative) const { return slot() + '\\' + relative; }
    QString inLibrary(const QString& relative) const { return library() + '\\' + relative; }
    QString slotSaves() const { return LoadSlot::savesFolder(simulator()); }
    // The default "unset" tells a missing Loaded line apart from one holding LibraryIndex::NoData.
    QString loaded() const
    {
        return ReadINI(LibraryIndex::Current, LibraryIndex::Loaded, "unset", ProgramFolder::indexFile());
    }

    // Loads the route under key, New unless told otherwise; the pass's own result is dropped and
    // rows judge it by the recorded bar.
    BarRecorder load(const QString& key = QStringLiteral("New"))
    {
        ProgramState::current().LoadZip = key;
        BarRecorder bar;
        static_cast<void>(LoadPass::run(bar, {}));
        return bar;
    }
    BarRecorder clean()
    {
        // Cleared first, as a clean starts with it false.
        ProgramState::current().CleanDone = false;
        BarRecorder bar;
        static_cast<void>(CleanPass::run(bar, {}));
        return bar;
    }
    // True only for a green bar; amber and red both fail it.
    static bool green(const BarRecorder& bar) { return bar.colour == BarColor::Green; }

    // Routes whose files share Old's names, as routes of one maker do: Bravo
    // a second version of Old (every name, other bytes), Delta another route.
    void putRoutesSharingNames() const
    {
        // Bravo holds Old's two names with other bytes; Delta holds them too, plus d.w.
        putArchive("Bravo",
            ZipBuilder().file("Bravo/Tiles/old.t", "bravo").file("Bravo/World/w.w", "bravo w").build());
        putArchive("Delta",
            ZipBuilder()
                .file("Delta/Tiles/old.t", "delta")
                .file("Delta/World/w.w", "delta w")
                .file("Delta/World/d.w", "delta d")
                .build());
    }

    // Loads the route, and its driver saves a game in the simulator.
    void loadAndPlay(const QString& key, const QString& game)
    {
        // The assertion ends only this helper on failure; the game's bytes are its own name, which
        // keptInLibrary looks for.
        ASSERT_TRUE(green(load(key))) << key.toStdString();
        put(slotSaves() + '\\' + game, game.toUtf8());
    }

    enum class Record { Kept, Lost };

    // A slot loaded before the load kept its record: only its files tell.
    void loseRecord(Record record) const
    {
        // Kept leaves the record where the load wrote it.
        if (record == Record::Lost) {
            ASSERT_TRUE(FileSystem::removeFile(LoadSlot::routeRecord(simulator())));
        }
    }

    // The game, by its name and bytes (as loadAndPlay saves it), somewhere
    // in the library.
    bool keptInLibrary(const QString& game) const
    {
        // Searches every folder under routes, since a game may land under any key or in an
        // unclaimed folder.
        QDirIterator it(programFile("routes"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // A match needs both the name at the end of the path and bytes equal to that name:
            // played.sav must hold "played.sav".
            if (it.next().endsWith('/' + game) && bytes(WinPath::fromNative(it.filePath())) == game.toUtf8())
                return true;
        }
        return false;
    }

    // A file holding the bytes somewhere in the program folder or the
    // simulator, under any name.
    bool keptSomewhere(const QByteArray& held) const
    {
        // Hidden files are searched too, so a dot-named copy counts; comparing sizes first skips
        // reading files that cannot match.
        QDirIterator it(m_temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.size() == held.size() && file.open(QIODevice::ReadOnly) && file.readAll() == held)
                return true;
        }
        return false;
    }

    // The index, the undo lists and the slot's record, as a user copies
    // them to put them back later.
    using Copies = QList<std::pair<QString, std::optional<QByteArray>>>;
    // Each entry holds a path and the file's bytes as read now.
    Copies copyControlFiles() const
    {
        Copies copies;
        // The four control files; putting them back together makes them agree with each other
        // while the slot has moved on.
        for (const QString& file : { ProgramFolder::indexFile(), UndoLists::currentFile(),
                 UndoLists::defaultFile(), LoadSlot::routeRecord(simulator()) })
            copies.append({ file, bytes(file) });
        return copies;
    }
    static void putBack(const Copies& copies)
    {
        for (const auto& [file, held] : copies)
            put(file, *held);
    }

    // Copies every file under the test's root, hidden ones included, with paths as the file system
    // gives them.
    Copies copyAllFolders() const
    {
        Copies copies;
        QDirIterator it(m_temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            copies.append({ path, bytes(WinPath::fromNative(path)) });
        }
        return copies;
    }
    // As "cp -a backup/. folder/" does: every file copied back over, the
    // files made since stay.
    static void copyBackOver(const Copies& copies)
    {
        for (const auto& [path, held] : copies) {
            // A file's folder may have been deleted since the copy, so it is made again before the
            // write.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*held);
        }
        // The files were written past WinPath, so its cache is cleared for later lookups to see
        // them.
        WinPath::clearCache();
    }

    // Another route, a version of Old with one tile more, and two versions
    // of a route that differ only in a shipped activity.
    static QByteArray charlie()
    {
        // Charlie shares no file name with Old.
        return ZipBuilder()
            .file("Charlie/Tiles/c.t", "charlie")
            .file("Charlie/World/c.w", "charlie w")
            .build();
    }
    void putCharlie() const { putArchive("Charlie", charlie()); }
    static QByteArray laterVersionOfOld()
    {
        // The same bytes as Old for old.t and w.w, plus more.t, under the Old3 key folder.
        return ZipBuilder()
            .file("Old3/Tiles/old.t", "old")
            .file("Old3/Tiles/more.t", "more")
            .file("Old3/World/w.w", "old w")
            .build();
    }
    void putVersionsDifferingInAnActivity() const
    {
        // Builds one version; the two differ only in run.act's bytes.
        const auto version = [](const QByteArray& run) {
            return ZipBuilder()
                .file("Vee/Tiles/v.t", "vee")
                .file("Vee/World/v.w", "vee w")
                .file("Vee/Activities/run.act", run)
                .build();
        };
        putArchive("Vee", version("run one"));
        putArchive("Vee2", version("run two"));
    }

    // A file the user copied into a slot folder from Linux, named by bytes
    // a path may not carry.
    static void putNamed(const QString& folder, const QByteArray& name, const QByteArray& held)
    {
        // The file is made with open and write rather than through Qt, so the name's bytes reach
        // the disk as given; only the folder part goes through encodeName.
        const QByteArray path = QFile::encodeName(WinPath::toNative(folder)) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A descriptor below zero means open failed; the helper stops here for this file.
        ASSERT_GE(fd, 0) << name.toStdString();
        EXPECT_EQ(::write(fd, held.constData(), size_t(held.size())), held.size());
        ::close(fd);
        // As in copyBackOver, WinPath's cache is cleared after a write it did not see.
        WinPath::clearCache();
    }
    static bool holdsNamed(const QString& folder, const QByteArray& name)
    {
        // Checks the raw name with access, the same bytes putNamed wrote.
        return ::access((QFile::encodeName(WinPath::toNative(folder)) + '/' + name).constData(), F_OK) == 0;
    }

    // Old's index, undo lists and record backed up, a game played (the
    // library gains it at the next load), other routes loaded, the last one
    // played, and the backup put back while the program is down (the record
    // only when kept, else none is left, as an earlier version's load
    // leaves none): a load of New keeps every game, amber.
    void expectBackUpPutBack(
        const QString& key, const QByteArray& archive, Record record, const QStringList& between = {})
    {
        // Taken while Old is loaded, so putting it back makes the control files name Old again
        // after the slot has moved on to key's route.
        const Copies backup = copyControlFiles();
        // Made in the slot after the backup, so no put-back file mentions it and it may end
        // anywhere; hence keptSomewhere.
        put(slotSaves() + "\\later.sav", "later.sav");
        for (const QString& other : between)
            ASSERT_TRUE(green(load(other))) << other.toStdString();
        putArchive(key, archive);
        // The last route loaded and played is key's, whose game played.sav must reach the library
        // under some key.
        loadAndPlay(key, "played.sav");
        putBack(backup);
        loseRecord(record);
        // The load of New meets control files that do not match the slot, so it finishes amber.
        EXPECT_EQ(load().colour, BarColor::Amber);
        // Old's game.sav, handed back when Old left the slot, is still there.
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\game.sav")), "game");
        EXPECT_TRUE(keptInLibrary("played.sav"));
        EXPECT_TRUE(keptSomewhere("later.sav"));
    }

    // The named route loaded and played, its index, undo lists and record
    // copied, the slot's route loaded and played, and the copies put back:
    // the record proves the slot, and a load of New keeps both games.
    void expectCopiesPutBackKeepEveryGame(const QString& named, const QString& inSlot)
    {
        loadAndPlay(named, "named.sav");
        // Copied while named is loaded, so putting them back makes them name it while inSlot's
        // route fills the slot.
        const Copies copies = copyControlFiles();
        loadAndPlay(inSlot, "slot.sav");
        putBack(copies);
        const BarRecorder bar = load();
        EXPECT_EQ(bar.colour, BarColor::Amber);
        // The caption says a library file differs from the slot's copy.
        EXPECT_TRUE(bar.caption().contains("which the load slot did not hold as the library does"))
            << bar.caption().toStdString();
        EXPECT_TRUE(keptSomewhere("named.sav"));
        EXPECT_TRUE(keptSomewhere("slot.sav"));
    }

    // The slot's record as an earlier version wrote it, and a game of the
    // library's that the user deleted in the simulator: the first load adds
    // the slot's state to Old's, amber, saying why, and builds the slot
    // afresh when the record proves no load; from then on swaps are green,
    // and a game deleted in the simulator stays deleted.
    void expectAddedOnceThenSwapsReconcile(const QByteArray& record, const QString& why, bool rebuilt)
    {
        put(LoadSlot::routeRecord(simulator()), record);
        // A game only in the library: adding the slot's state must keep it, and only later swaps
        // reconcile it.
        put(inLibrary("Saves\\Old\\deleted.sav"), "deleted in the simulator");
        // Trace: this load cannot trust the record, so it adds game.sav beside deleted.sav, amber;
        // load Old lends both to the slot; deleted.sav is removed there; the next load of New is
        // green and leaves only game.sav under Old.
        const BarRecorder bar = load();
        EXPECT_EQ(bar.colour, BarColor::Amber);
        // The caption joins the why text, the fixed sentence about adding, and the rebuilt note
        // only when rebuilt is true.
        EXPECT_EQ(bar.caption(),
            "Finished loading route. " + why
                + ": the saved games and activities in the load slot were added to Old's in the library."
                + (rebuilt ? ' ' + LoadPass::RebuiltNote : QString()));
        EXPECT_EQ(names(inLibrary("Saves\\Old")), (QStringList { "deleted.sav", "game.sav" }));
        EXPECT_TRUE(green(load("Old")));
        ASSERT_TRUE(FileSystem::removeFile(slotSaves() + "\\deleted.sav"));
        EXPECT_TRUE(green(load()));
        EXPECT_EQ(names(inLibrary("Saves\\Old")), QStringList { "game.sav" });
    }

    // Two saved games whose names differ only in letter case, copied in
    // from Linux, beside Old's game.
    void putLetterCaseTwins() const
    {
        // Both names are written raw, so two files whose names differ only in case stand side by
        // side in the slot.
        putNamed(slotSaves(), "Run.sav", "run lower");
        putNamed(slotSaves(), "RUN.SAV", "run upper");
    }
    void expectLetterCaseTwinsKept() const
    {
        // RUN.SAV keeps its name and Run.sav takes the numbered name Run (2).sav; the bytes below
        // tell which file went where.
        EXPECT_EQ(names(inLibrary("Saves\\Old")), (QStringList { "game.sav", "Run (2).sav", "RUN.SAV" }));
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\RUN.SAV")), "run upper");
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\Run (2).sav")), "run lower");
    }

    // Saved games the library cannot name: one with a "\\", one whose
    // name is no UTF-8 text.
    static inline const QByteArray Backslashed = "run\\2.sav";
    // A single 0xFF byte, which UTF-8 text cannot hold.
    static inline const QByteArray NoUtf8 = "run\xff.sav";
    void expectUnnamedKeptInTheSlot(const BarRecorder& bar) const
    {
        EXPECT_EQ(bar.colour, BarColor::Amber);
        // Each unnamed file is reported with its folder; the 0xFF byte shows as the Unicode
        // replacement character.
        EXPECT_TRUE(bar.caption().contains("\"run\\2.sav\" in " + WinPath::forDisplay(slotSaves())))
            << bar.caption().toStdString();
        EXPECT_TRUE(bar.caption().contains("\"run\ufffd.sav\" in " + WinPath::forDisplay(slotSaves())));
        EXPECT_TRUE(
            bar.caption().contains("were not handed back to the library: no file there can be named as "
                                   "they are"));
        // Both files stay in the slot under their raw names.
        EXPECT_TRUE(holdsNamed(slotSaves(), Backslashed));
        EXPECT_TRUE(holdsNamed(slotSaves(), NoUtf8));
    }

    // The named route loaded and played, then the slot's route, whose load
    // left no record (as an earlier version's load leaves none), and the
    // index edited to name the first: a load of New adds the slot's games,
    // amber, and leaves the named route's games as they were.
    void expectUnrecordedLoadAdded(const QString& named, const QString& inSlot)
    {
        loadAndPlay(named, "named.sav");
        // The second route fills the slot, and its record is then removed.
        loadAndPlay(inSlot, "slot.sav");
        loseRecord(Record::Lost);
        // The index is edited to name the first route instead.
        ASSERT_TRUE(WriteINI("Current", "Loaded", named, ProgramFolder::indexFile()));
        EXPECT_EQ(load().colour, BarColor::Amber);
        // The named route's games stay as they were: only named.sav.
        EXPECT_EQ(names(inLibrary("Saves\\" + named)), QStringList { "named.sav" });
        EXPECT_TRUE(keptInLibrary("slot.sav"));
    }

    // The index was edited to name another route than the slot holds, Old
    // loaded and played: a load of New adds Old's games to Old's in the
    // library, builds the slot afresh, says so, and leaves the named route's
    // games as they were.
    void expectNamedRouteUntouched(const QString& named, const QStringList& namedGames, Record record)
    {
        const BarRecorder bar = load();
        EXPECT_EQ(bar.colour, BarColor::Amber);
        // Amber with the rebuilt note; the middle of the caption depends on the record: kept, it
        // does not prove the named route; lost, there is no record of the load at all.
        EXPECT_EQ(bar.caption(),
            "Finished loading route. The library index named " + named
                + " as the loaded route, but the load slot "
                + (record == Record::Kept ? "could not be shown to hold it"
                                          : "holds no record of that load by this version of Sorvane")
                + ": the saved games and activities in the load slot were added to Old's in the library. "
                + LoadPass::RebuiltNote);
        EXPECT_EQ(names(inLibrary("Saves\\" + named)), namedGames);
        // gameo.sav, played while Old filled the slot, joins game.sav under Old.
        EXPECT_EQ(names(inLibrary("Saves\\Old")), (QStringList { "game.sav", "gameo.sav" }));
        // The load still completes with New loaded.
        EXPECT_EQ(loaded(), "New");
    }

    // Bravo loaded and played, then Old, and the index edited to name Bravo.
    void expectSecondVersionUntouched(Record record)
    {
        putRoutesSharingNames();
        // Bravo first; its game gameb.sav goes to the library when Old is loaded after it.
        loadAndPlay("Bravo", "gameb.sav");
        loadAndPlay("Old", "gameo.sav");
        loseRecord(record);
        // The index now names Bravo, whose files share every name with Old's.
        putIndex("[Current]\r\nLoaded=Bravo\r\nZip=New\r\n");
        expectNamedRouteUntouched("Bravo", { "gameb.sav" }, record);
    }

    // Delta loaded and played, then Old, the index edited to name Delta and
    // a line of Old's taken out of the undo list.
    void expectSharingRouteUntouched(Record record)
    {
        putRoutesSharingNames();
        // Delta's gamed.sav goes to the library when Old is loaded after it.
        loadAndPlay("Delta", "gamed.sav");
        loadAndPlay("Old", "gameo.sav");
        loseRecord(record);
        putIndex("[Current]\r\nLoaded=Delta\r\nZip=New\r\n");
        // As a load whose backup of a slot file failed leaves it.
        ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), { inSlot("tiles\\old.t") }));
        // With only old.t listed, Old's list is a line short, and Delta, which also places old.t,
        // must still not be taken for the slot's route.
        expectNamedRouteUntouched("Delta", { "gamed.sav" }, record);
    }

    // Old's saved game and edited activity are where the index says they
    // are: in the slot while Old is loaded, else in the library.
    void expectOldStateKept() const
    {
        // The index decides where the state should be.
        const bool inSlot = loaded() == "Old";
        EXPECT_EQ(bytes(inSlot ? slotSaves() + "\\game.sav" : inLibrary("Saves\\Old\\game.sav")), "game");
        EXPECT_EQ(bytes(inSlot ? this->inSlot("ACTIVITIES\\edited.act")
                               : inLibrary("activities\\activities\\Old\\edited.act")),
            "edited");
    }

    enum class Pass { Load, Clean };

    // The index lost track of Old while it was loaded and driven: a load of
    // New, or a Clean, keeps Old's saved game and edited activity, under
    // Old's key when the undo list tells it, else in a folder of their own,
    // says where, and New's saved games never take in Old's. A load over the
    // slot's record, which no index names, builds the slot afresh first.
    void expectOldKeptWhenIndexLost(bool underItsKey, Pass pass = Pass::Load)
    {
        // Read before the pass, which writes a record of its own.
        const bool rebuilt = pass == Pass::Load && exists(LoadSlot::routeRecord(simulator()));
        const BarRecorder bar = pass == Pass::Load ? load() : clean();
        EXPECT_EQ(bar.colour, BarColor::Amber);
        // Read after the pass; it names the single unclaimed folder, or reads as a marker when
        // there is none or several.
        const QString folder = unclaimed();
        // The caption is built from three choices: which pass ran, whether the state went under
        // Old's key or into the folder, and whether the slot was rebuilt.
        EXPECT_EQ(bar.caption(),
            (pass == Pass::Load ? QString("Finished loading route.") : CleanPass::FinishedCaption)
                + " The library index named no loaded route: the saved games and activities in the load slot "
                + (underItsKey ? QString("were added to Old's in the library.")
                               : "were moved to " + folder + '.')
                + (rebuilt ? ' ' + LoadPass::RebuiltNote : QString()));
        EXPECT_EQ(loaded(), pass == Pass::Load ? QString("New") : LibraryIndex::NoData);
        // game.sav has left the slot in every variant.
        EXPECT_FALSE(exists(slotSaves() + "\\game.sav"));
        // The caption's folder uses backslashes; the file check needs forward slashes.
        const QString kept = programFile(QString(folder).replace('\\', '/'));
        EXPECT_EQ(bytes(underItsKey ? inLibrary("Saves\\Old\\game.sav") : kept + "/Saves/game.sav"), "game");
        EXPECT_EQ(bytes(underItsKey ? inLibrary("activities\\activities\\Old\\edited.act")
                                    : kept + "/activities/edited.act"),
            "edited");
        // Loading Old afterwards is green, and New's saves still hold only new.sav.
        EXPECT_TRUE(green(load("Old")));
        EXPECT_EQ(names(inLibrary("Saves\\New")), QStringList { "new.sav" });
    }

    // Nothing to hand back and no terrain to keep.
    void arrangeNothingToHandBack() const
    {
        // No activities folder and no saves folder in the slot.
        ASSERT_TRUE(QDir(m_simulator.nativePath("ROUTES/Sorvn-route/ACTIVITIES")).removeRecursively());
        ASSERT_TRUE(QDir(m_simulator.nativePath("SAVES/Sorvn-route")).removeRecursively());
    }

    // Nothing loaded, as the hand-back of a load leaves the slot.
    void arrangeNothingLoaded() const
    {
        putIndex("[Current]\r\nLoaded=No Data!\r\nZip=New\r\n");
        // forget removes the slot's proof of which route it holds.
        ASSERT_TRUE(LoadedRouteProof::forget(simulator()));
        arrangeNothingToHandBack();
    }

    // A load of New over nothing loaded, every write and copy failing with
    // the error from New's first archive entry on, as on a disk that filled
    // up; the bar's last caption.
    QString loadUntilTheDiskFills(int error)
    {
        arrangeNothingLoaded();
        // The load's record of itself is written, and the undo lists twice,
        // before the first entry.
        FailingOperation full(
            Operation::Write | Operation::Copy, 6, FailingOperation::Repeat::FromThenOn, error);
        // The load has to end red, and the helper returns its caption for the row to compare.
        const BarRecorder bar = load();
        EXPECT_EQ(bar.colour, BarColor::Red);
        return bar.caption();
    }

    // A load of Old stopped while it copied Old's state into the slot: the
    // library keeps game.sav and gameb.sav from the drive before, only
    // game.sav came back, the index names no route, and the driver went on
    // to play (gamec.sav, and game.sav saved over).
    void arrangeStoppedLoadPlayedOn() const
    {
        // The library already holds an older game.sav ("game before") and gameb.sav; the slot's
        // game.sav ("game") and gamec.sav are newer.
        put(inLibrary("Saves\\Old\\game.sav"), "game before");
        put(inLibrary("Saves\\Old\\gameb.sav"), "gameb");
        put(inLibrary("activities\\activities\\Old\\earlier.act"), "earlier");
        put(slotSaves() + "\\gamec.sav", "gamec");
        // The index names no loaded route.
        putIndex("[Current]\r\nLoaded=No Data!\r\nZip=New\r\n");
    }

    // Every game of the two drives is in the library under Old's key, and so
    // is every activity, whatever the next pass did with the slot.
    void expectEveryGameKept() const
    {
        // Worked example: the library's and the slot's game.sav differ, so the slot's keeps
        // game.sav and the library's earlier one becomes game (2).sav.
        EXPECT_EQ(names(inLibrary("Saves\\Old")),
            (QStringList { "game (2).sav", "game.sav", "gameb.sav", "gamec.sav" }));
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\game (2).sav")), "game before");
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\game.sav")), "game");
        EXPECT_EQ(names(inLibrary("activities\\activities\\Old")),
            (QStringList { "earlier.act", "edited.act", "shipped.act" }));
    }

    // The index, the undo list and the slot's record all lost, and a file of
    // Old's in the slot saved again by the route editor: nothing tells the
    // route.
    void loseIndexAndUndoList() const
    {
        // The proof, the index's Loaded line and the undo list are all gone.
        ASSERT_TRUE(LoadedRouteProof::forget(simulator()));
        putIndex("[Current]\r\nZip=New\r\n");
        ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), {}));
        // Old's world file now holds other bytes, so the slot's files no longer match Old's
        // archive either.
        put(inSlot("World\\w.w"), "edited w");
    }

    // A folder an earlier pass kept the slot's state in, or was building it
    // in (".partial").
    static QString keptFolder(const QString& suffix = {})
    {
        // A fixed name, so a row can put a folder exactly where a pass would keep the slot's
        // state.
        return Library::unclaimedFolder() + "\\2020-01-01 00.00.00" + suffix;
    }

    // A named pipe among the slot's saved games, under the name of a game
    // the library kept of Old before; the note a finish names it in.
    QString arrangePipeAmongSavedGames() const
    {
        // The library already holds a pipe.sav of Old's, which must not be replaced.
        put(inLibrary("Saves\\Old\\pipe.sav"), "earlier");
        // A FIFO, not a file: opening it to read would wait for a writer, so a pass has to leave
        // it alone.
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_simulator.nativePath("SAVES/Sorvn-route/pipe.sav")), 0644), 0);
        WinPath::clearCache();
        // The note the caption is expected to carry.
        return WinPath::forDisplay(WinPath::join(slotSaves(), "pipe.sav"))
            + " is no ordinary file and was not handed back to the library.";
    }

    // The library's games of Old are the slot's, and its own of the pipe's
    // name.
    void expectGamesBesideThePipeKept() const
    {
        EXPECT_EQ(names(inLibrary("Saves\\Old")), (QStringList { "game.sav", "pipe.sav" }));
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\pipe.sav")), "earlier");
        EXPECT_EQ(bytes(inLibrary("Saves\\Old\\game.sav")), "game");
    }

    // The one folder a load set aside, as the caption names it.
    QString unclaimed() const
    {
        const QStringList folders
            = QDir(programFile("routes/unclaimed")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Anything but exactly one folder gives a name no caption holds, so the caption check
        // fails.
        return folders.size() == 1 ? "routes\\unclaimed\\" + folders.first() : QString("<none or several>");
    }
};

TEST_P(StateLossFaultsTest, NothingIsLost)
{
    // Runs the row's arrangement and checks on this fixture.
    GetParam().run(*this);
}

// Row names start with the number of their fault, and several rows share a number.
const FaultRow Rows[] = {
    { "1 slot deleted while loaded, then set up again",
        [](StateLossFaultsTest& t) {
            // The whole slot is gone, record included.
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route")).removeRecursively());
            BarRecorder bar;
            // Nothing proves the route the slot held: its games are added.
            EXPECT_EQ(CleanPass::run(bar, {}), CleanPass::Outcome::FinishedUnrecordedKept);
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\Old\\shipped.act")), "shipped");
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\game.sav")), "game");
        } },
    { "1 slot's activity folder missing at a load",
        [](StateLossFaultsTest& t) {
            // The load still hands back what it can without the activity folder and leaves the
            // library's shipped.act as it was.
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route/ACTIVITIES")).removeRecursively());
            t.load();
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\Old\\shipped.act")), "shipped");
        } },
    { "2 index cannot be written",
        [](StateLossFaultsTest& t) {
            // A read-only index makes the load fail; the index keeps naming Old and the state
            // stays in the slot.
            ASSERT_NE(SetAttributes(ProgramFolder::indexFile(), FileAttribute::ReadOnly), 0);
            EXPECT_FALSE(t.green(t.load()));
            EXPECT_EQ(t.loaded(), "Old");
            t.expectOldStateKept();
            // With the attribute cleared, the same load succeeds and the state moves to the
            // library.
            ASSERT_NE(SetAttributes(ProgramFolder::indexFile(), FileAttribute::Archive), 0);
            EXPECT_TRUE(t.green(t.load()));
            t.expectOldStateKept();
        } },
    { "3 disk full from the first copy into the slot",
        [](StateLossFaultsTest& t) {
            {
                // Old's saved game and two activities reach the library first.
                FailingOperation full(Operation::Copy, 4, FailingOperation::Repeat::FromThenOn);
                EXPECT_FALSE(t.green(t.load()));
            }
            t.expectOldStateKept();
            // Loading Old back leaves New's library files as they were.
            EXPECT_TRUE(t.green(t.load("Old")));
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\New\\new.act")), "new act");
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\New\\new.sav")), "new save");
        } },
    { "4 whole-file write on a full disk",
        [](StateLossFaultsTest& t) {
            const QString index = ProgramFolder::indexFile();
            const std::optional<QByteArray> before = t.bytes(index);
            rlimit limit {};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
            // A soft limit of 16 bytes; the hard limit is kept, so the soft one can be raised back
            // afterwards.
            const rlimit full { 16, limit.rlim_max };
            // Ignored, SIGXFSZ no longer ends the process; the oversize write fails instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
            const bool written = FileSystem::writeFile(index, QByteArray(64, 'x'));
            // Limit and handler are restored before any expectation, so a failure report is not
            // written under the 16-byte limit.
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, oldHandler);
            EXPECT_FALSE(written);
            // A failed whole-file write leaves the index's earlier bytes.
            EXPECT_EQ(t.bytes(index), before);
        } },
    { "5 archive entry named like a backup",
        [](StateLossFaultsTest& t) {
            // The slot's stock n.w, which New's load replaces.
            t.put(t.inSlot("World\\n.w"), "stock n");
            // New's archive holds an entry spelled like the backup of n.w, with other bytes.
            t.putArchive("New",
                ZipBuilder()
                    .file("New/World/n.w", "new n")
                    .file("New/World/HV-BAK-n.w", "not stock")
                    .build());
            t.load();
            // The backup still holds the stock bytes, not the entry's "not stock".
            EXPECT_EQ(t.bytes(t.inSlot("World\\hv-bak-n.w")), "stock n");
        } },
    { "6 backup that cannot be put back",
        [](StateLossFaultsTest& t) {
            // Nothing to hand back and no terrain to keep, so the first rename
            // is the backup's.
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route/ACTIVITIES")).removeRecursively());
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("SAVES/Sorvn-route")).removeRecursively());
            // TILES too, so there is no terrain to keep.
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route/TILES")).removeRecursively());
            {
                // The first rename, putting hv-bak-w.w back, fails.
                FailingOperation fault(Operation::Rename, 1);
                EXPECT_FALSE(t.green(t.load()));
            }
            // The default undo list still names the backup, so it is not forgotten.
            EXPECT_TRUE(UndoLists::read(UndoLists::defaultFile()).contains(t.inSlot("world\\hv-bak-w.w")));
            t.load("Old");
            t.load();
            // After Old and then New, w.w holds the stock bytes again.
            EXPECT_EQ(t.bytes(t.inSlot("World\\w.w")), "stock w");
        } },
    { "7 terrain cache that cannot be written",
        [](StateLossFaultsTest& t) {
            // A file inside a folder named Old.tmp under the terrain cache is in the way of the
            // cache's build.
            t.put(t.inLibrary("terrain_cache\\Old.tmp\\in the way"), "folder");
            EXPECT_FALSE(t.green(t.load()));
            const bool inSlot = t.exists(t.inSlot("TILES\\t1_e.raw"));
            // The tiles are in one of the two places: either the slot kept them or the cache was
            // built.
            EXPECT_TRUE(inSlot || t.exists(t.inLibrary("terrain_cache\\Old.svc")));
        } },
    { "8 temporary files a killed load left",
        [](StateLossFaultsTest& t) {
            // Leftovers of a load killed mid-write, under temporary names.
            t.put(t.inSlot("TILES\\.~unzip3.tmp"), "half an entry");
            t.put(t.inSlot("ACTIVITIES\\.sorvane-copy-Ab12Cd"), "half a copy");
            EXPECT_TRUE(t.green(t.load()));
            EXPECT_FALSE(t.exists(t.inSlot("TILES\\.~unzip3.tmp")));
            EXPECT_FALSE(t.exists(t.inSlot("ACTIVITIES\\.sorvane-copy-Ab12Cd")));
            // The leftover is not copied into the library with the activities.
            EXPECT_FALSE(t.exists(t.inLibrary("activities\\activities\\Old\\.sorvane-copy-Ab12Cd")));
        } },
    { "8 consist copy a killed load left",
        [](StateLossFaultsTest& t) {
            // Left in the simulator's consists folder.
            const QString left = t.simulator() + "\\TRAINS\\CONSISTS\\.sorvane-copy-Ef56Gh";
            t.put(left, "half a consist");
            EXPECT_TRUE(t.green(t.load()));
            EXPECT_FALSE(t.exists(left));
            t.put(left, "half a consist");
            // A Clean removes it too.
            EXPECT_TRUE(t.green(t.clean()));
            EXPECT_FALSE(t.exists(left));
        } },
    { "9 set-up twice in one run",
        [](StateLossFaultsTest& t) {
            // Two rounds of welcome and clean-up in one run; the second has to rebuild the slot as
            // the first did.
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                // Put back each round; a rebuilt slot no longer holds it.
                t.put(t.inSlot("WORLD\\driven.w"), "left over");
                // Armed before the welcome shows, since showModal runs the chain before it
                // returns.
                ClickWhenEnabled<frmCleanUp> leave(&frmCleanUp::btnOK);
                AnswerWhenShown<frmWelcome> answer(&frmWelcome::btnOK);
                Forms::load<frmWelcome>()->showModal();
                EXPECT_EQ(leave.clicks(), 1);
                EXPECT_FALSE(t.exists(t.inSlot("WORLD\\driven.w"))) << "the slot was built afresh";
            }
        } },
    { "10 route without activities and a slot never built",
        [](StateLossFaultsTest& t) {
            // No slot at all, and New has no activity folder in the library.
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route")).removeRecursively());
            ASSERT_TRUE(QDir(t.programFile("routes/activities/activities/New")).removeRecursively());
            // Asked about New Line, the gate answers NotSetUp.
            EXPECT_EQ(LoadGate::decide({ "New Line", true }).outcome, LoadGate::Outcome::NotSetUp);
        } },
    { "11 archive removed while its route is loaded",
        [](StateLossFaultsTest& t) {
            // Old's archive is gone while Old is loaded; the load still hands Old's state back
            // under Old.
            ASSERT_TRUE(FileSystem::removeFile(t.inLibrary("Old.svz")));
            // New has a game.sav of its own, which must not be mixed with Old's.
            t.put(t.inLibrary("Saves\\New\\game.sav"), "new's game");
            t.load();
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\game.sav")), "game");
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\Old\\edited.act")), "edited");
            // Old's archive is filed again, smaller.
            t.putArchive("Old", ZipBuilder().file("Old/Tiles/old.t", "old").build());
            t.load("Old");
            // After Old is loaded again, New's game.sav still holds New's bytes.
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\New\\game.sav")), "new's game");
        } },
    { "12 snow track textures without their folder",
        [](StateLossFaultsTest& t) {
            // The slot's snow texture folder is gone.
            ASSERT_TRUE(
                QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route/Textures/Snow")).removeRecursively());
            t.load();
            // The load puts the snow track texture back, with the bytes of USA1's copy.
            EXPECT_EQ(t.bytes(t.inSlot("Textures\\Snow\\ACleanTrack1.ace")), "snow track");
        } },
    { "13 script copy with a wildcard",
        [](StateLossFaultsTest& t) {
            // New's custom script is case, which copies with a wildcard.
            WriteINI("New", "Script", "case", ProgramFolder::settingsFolder() + "\\scripts.ini");
            t.put(ProgramFolder::miscInfo() + "\\custom_scripts\\case\\custom.cst",
                "copy \\Alt\\, \\SHAPES\\ ! ?????.s\r\n");
            // A file of the route's own under Alt, which that wildcard matches.
            t.put(t.inSlot("Alt\\stock.s"), "route's shape");
            t.load();
            t.load("Old");
            // After New and back to Old, SHAPES\stock.s still holds the stock bytes.
            EXPECT_EQ(t.bytes(t.inSlot("SHAPES\\stock.s")), "stock shape");
        } },
    { "13 heavy snow without its texture",
        [](StateLossFaultsTest& t) {
            // New's script runs heavysnow, and the list file names snowa.ace.
            WriteINI("New", "Script", "case", ProgramFolder::settingsFolder() + "\\scripts.ini");
            t.put(ProgramFolder::miscInfo() + "\\custom_scripts\\case\\custom.cst", "!heavysnow\r\n");
            t.put(ProgramFolder::miscInfo() + "\\snowmaker.hvl", "snowa.ace\r\n");
            t.put(t.inSlot("TerrTex\\snow\\snowa.ace"), "light");
            // The texture heavy snow would copy from is taken away.
            ASSERT_TRUE(
                FileSystem::removeFile(t.simulator() + "\\Routes\\Europe2\\TerrTex\\Snow\\oegenfield3.ace"));
            t.load();
            // snowa.ace keeps its bytes.
            EXPECT_EQ(t.bytes(t.inSlot("TerrTex\\snow\\snowa.ace")), "light");
        } },
    { "1 index without its Loaded line",
        [](StateLossFaultsTest& t) {
            // No Loaded line, but the undo list still tells Old, so the state goes under Old's
            // key.
            t.putIndex("[Current]\r\nZip=New\r\nTemp=New Line\r\n");
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "1 index without its Current section",
        [](StateLossFaultsTest& t) {
            // No Current section at all.
            t.putIndex("[New]\r\nName=New Line\r\n");
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "1 index deleted",
        [](StateLossFaultsTest& t) {
            // No index file.
            ASSERT_TRUE(FileSystem::removeFile(ProgramFolder::indexFile()));
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "1 index garbled",
        [](StateLossFaultsTest& t) {
            // The length is given because the bytes hold NULs, which would end a plain C string
            // early.
            t.putIndex(QByteArray("\xff\xfe\0\x01Cur\0rent=Old\r\n", 16));
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "1 index lost with nothing new in the slot",
        [](StateLossFaultsTest& t) {
            // The library already holds the same game.sav and edited.act as the slot.
            t.put(t.inLibrary("Saves\\Old\\game.sav"), "game");
            t.put(t.inLibrary("activities\\activities\\Old\\edited.act"), "edited");
            t.putIndex("[Current]\r\nZip=New\r\n");
            // Nothing new to add, so the caption is only the rebuilt note.
            EXPECT_EQ(t.load().caption(), "Finished loading route. " + LoadPass::RebuiltNote);
            EXPECT_TRUE(t.green(t.load("Old")));
            EXPECT_EQ(t.names(t.inLibrary("Saves\\New")), QStringList { "new.sav" });
            // Loading Old lends game.sav back to the slot.
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
        } },
    { "1 index and undo list both lost",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            // Nothing tells the route, so the state goes to an unclaimed folder.
            t.expectOldKeptWhenIndexLost(false);
        } },
    { "1 index and undo list both lost, the slot's files telling the route",
        [](StateLossFaultsTest& t) {
            t.putIndex("[Current]\r\nZip=New\r\n");
            // The undo list is emptied, but the slot's files still match Old's archive, so the
            // state goes under Old's key.
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), {}));
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "1 index without its Loaded line, then Clean",
        [](StateLossFaultsTest& t) {
            t.putIndex("[Current]\r\nZip=New\r\nTemp=New Line\r\n");
            // The same loss, met by Clean.
            t.expectOldKeptWhenIndexLost(true, StateLossFaultsTest::Pass::Clean);
        } },
    { "1 slot's record of its route that is a folder or a link",
        [](StateLossFaultsTest& t) {
            const QString record = t.m_simulator.nativePath("ROUTES/Sorvn-route/Sorvane-loaded.bk");
            const QString elsewhere = t.m_temp.nativePath("Sorvane-loaded.bk");
            // Taken once, restored at the start of each round.
            const DiskSnapshot arranged(t.m_temp.path());
            for (const bool link : { false, true }) {
                SCOPED_TRACE(link ? "link" : "folder");
                arranged.restore();
                // Followed, the link would lead to the record the load of Old wrote.
                ASSERT_TRUE(QFile::rename(record, elsewhere));
                // The real record is moved aside, and a folder or a link to it takes its place.
                ASSERT_TRUE(link ? QFile::link(elsewhere, record) : QDir().mkpath(record + "/in the way"));
                WinPath::clearCache();
                // Either way the record does not count as one.
                const BarRecorder bar = t.load();
                EXPECT_EQ(bar.caption(),
                    "Finished loading route. The library index named Old as the loaded route, but the load "
                    "slot holds no record of that load by this version of Sorvane: the saved games and "
                    "activities in the load slot were added to Old's in the library. "
                        + LoadPass::RebuiltNote);
                EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\game.sav")), "game");
                // After the load the record is an ordinary file again.
                EXPECT_TRUE(FileSystem::isFile(LoadSlot::routeRecord(t.simulator())));
                EXPECT_TRUE(t.green(t.load("Old")));
            }
        } },
    { "1 index and undo list both lost, the library's unclaimed folder blocked",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            // A file where the unclaimed folder should go.
            t.put(Library::unclaimedFolder(), "in the way");
            const BarRecorder bar = t.load();
            // The pass stops red, naming the .partial folder it stopped at.
            EXPECT_EQ(bar.colour, BarColor::Red);
            EXPECT_TRUE(
                bar.caption().startsWith("The saved games and activities in the load slot could not be "
                                         "kept in the library (stopped at "
                    + WinPath::forDisplay(Library::unclaimedFolder()))
                && bar.caption().endsWith(".partial)."))
                << bar.caption().toStdString();
            // game.sav stays in the slot.
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
            // With the blocker gone, the pass keeps the state in an unclaimed folder.
            ASSERT_TRUE(FileSystem::removeFile(Library::unclaimedFolder()));
            t.expectOldKeptWhenIndexLost(false);
        } },
    { "1 index and undo list both lost, then Clean",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            // Clean moves the state to an unclaimed folder too.
            t.expectOldKeptWhenIndexLost(false, StateLossFaultsTest::Pass::Clean);
        } },
    { "1 load stopped while copying, played on, then a load",
        [](StateLossFaultsTest& t) {
            t.arrangeStoppedLoadPlayedOn();
            // The load adds the slot's games under Old's key.
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library index named no loaded route: the saved games and "
                "activities in the load slot were added to Old's in the library. "
                    + LoadPass::RebuiltNote);
            t.expectEveryGameKept();
            EXPECT_TRUE(t.green(t.load("Old")));
            // Loading Old again lends all four games back to the slot.
            EXPECT_EQ(t.names(t.slotSaves()),
                (QStringList { "game (2).sav", "game.sav", "gameb.sav", "gamec.sav" }));
        } },
    { "1 load stopped while copying, played on, then Clean",
        [](StateLossFaultsTest& t) {
            t.arrangeStoppedLoadPlayedOn();
            // Clean gives the same result and leaves the index naming nothing.
            EXPECT_EQ(t.clean().colour, BarColor::Amber);
            t.expectEveryGameKept();
            EXPECT_EQ(t.loaded(), LibraryIndex::NoData);
        } },
    { "1 load stopped, then a load cut short after the games were added",
        [](StateLossFaultsTest& t) {
            t.arrangeStoppedLoadPlayedOn();
            // The slot's games reach the library; the index cannot record
            // that they left the slot.
            ASSERT_NE(SetAttributes(ProgramFolder::indexFile(), FileAttribute::ReadOnly), 0);
            // The games reach the library, but the read-only index is not updated.
            EXPECT_FALSE(t.green(t.load()));
            ASSERT_NE(SetAttributes(ProgramFolder::indexFile(), FileAttribute::Archive), 0);
            // The next load finds nothing of Old's left to add, and says what
            // the one stopped did, once.
            EXPECT_EQ(t.load().caption(),
                "Finished loading route. The library index named no loaded route: the saved games and "
                "activities in the load slot were added to Old's in the library. "
                    + LoadPass::RebuiltNote);
            // Nothing lost or doubled.
            t.expectEveryGameKept();
            // After that note, the next load is green.
            EXPECT_TRUE(t.green(t.load()));
        } },
    { "1 index lost, route named as the list shows it",
        [](StateLossFaultsTest& t) {
            // The index lists Old under the name Old Line; the caption uses that name.
            t.putIndex("[Current]\r\nZip=New\r\n[Old]\r\nName=Old Line\r\nZip=Old\r\n");
            EXPECT_EQ(t.load().caption(),
                "Finished loading route. The library index named no loaded route: the saved games and "
                "activities in the load slot were added to Old Line's in the library. "
                    + LoadPass::RebuiltNote);
        } },
    { "2 index lost, and Old part of a route the list came from",
        [](StateLossFaultsTest& t) {
            // Old placed tiles\old.t and world\w.w; a route of only the
            // first, and none of the second, could be told from a list of both.
            t.putArchive("Part", ZipBuilder().file("Part/Tiles/old.t", "old").build());
            // Old's archive, the proof and the Loaded line are gone: only Part could match, and it
            // holds just old.t of the two files the undo list names, so it is not taken for the
            // route.
            ASSERT_TRUE(FileSystem::removeFile(t.inLibrary("Old.svz")));
            ASSERT_TRUE(LoadedRouteProof::forget(t.simulator()));
            t.putIndex("[Current]\r\nZip=New\r\n");
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library index named no loaded route: the saved games and "
                "activities in the load slot were moved to "
                    + t.unclaimed() + '.');
            // Nothing is added under Part.
            EXPECT_FALSE(t.exists(t.inLibrary("Saves\\Part")));
            EXPECT_EQ(t.bytes(t.programFile(t.unclaimed().replace('\\', '/')) + "/Saves/game.sav"), "game");
        } },
    { "2 index lost, list with a file the custom script placed",
        [](StateLossFaultsTest& t) {
            // Old's custom script places SHAPES\extra.s, so the undo list names it beside the two
            // archive files.
            WriteINI("Old", "Script", "case", ProgramFolder::settingsFolder() + "\\scripts.ini");
            t.put(ProgramFolder::miscInfo() + "\\custom_scripts\\case\\custom.cst",
                "copy \\Alt\\, \\SHAPES\\ ! extra.s\r\n");
            ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(),
                { t.inSlot("tiles\\old.t"), t.inSlot("world\\w.w"), t.inSlot("SHAPES\\extra.s") }));
            t.putIndex("[Current]\r\nZip=New\r\n");
            // The extra line does not stop the list from telling Old.
            t.expectOldKeptWhenIndexLost(true);
        } },
    { "3 index naming another route",
        [](StateLossFaultsTest& t) {
            // The index names New, with its list name New Line.
            t.putIndex("[Current]\r\nLoaded=New\r\nZip=New\r\n[New]\r\nName=New Line\r\nZip=New\r\n");
            const BarRecorder bar = t.clean();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                CleanPass::FinishedCaption
                    + " The library index named New Line as the loaded route, but the load slot could not be "
                      "shown to hold it: the saved games and activities in the load slot were added to Old's "
                      "in "
                      "the library.");
            // New's games and activities stay as they were.
            EXPECT_EQ(t.names(t.inLibrary("Saves\\New")), QStringList { "new.sav" });
            EXPECT_EQ(t.names(t.inLibrary("activities\\activities\\New")), QStringList { "new.act" });
            t.expectOldStateKept();
        } },
    { "3 index naming a key with no archive",
        [](StateLossFaultsTest& t) {
            // A key with no archive in the library.
            t.putIndex("[Current]\r\nLoaded=Olld\r\nZip=New\r\n");
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library index named Olld as the loaded route, but the load slot "
                "could not be shown to hold it: the saved games and activities in the load slot were added "
                "to Old's in the library. "
                    + LoadPass::RebuiltNote);
            // No folder is made for the unknown key.
            EXPECT_FALSE(t.exists(t.inLibrary("Saves\\Olld")));
            t.expectOldStateKept();
            EXPECT_EQ(t.loaded(), "New");
        } },
    { "3 index naming another route, nothing to hand back",
        [](StateLossFaultsTest& t) {
            // The slot holds no game or activity to hand back.
            ASSERT_TRUE(FileSystem::removeFile(t.slotSaves() + "\\game.sav"));
            ASSERT_TRUE(FileSystem::removeFile(t.inSlot("ACTIVITIES\\edited.act")));
            ASSERT_TRUE(FileSystem::removeFile(t.inSlot("ACTIVITIES\\shipped.act")));
            t.putIndex("[Current]\r\nLoaded=New\r\nZip=New\r\n");
            const BarRecorder bar = t.clean();
            // With nothing to add, the caption ends after the mismatch.
            EXPECT_EQ(bar.caption(),
                CleanPass::FinishedCaption
                    + " The library index named New as the loaded route, but the load slot could not be "
                      "shown to "
                      "hold it.");
            EXPECT_EQ(t.loaded(), LibraryIndex::NoData);
            EXPECT_EQ(t.names(t.inLibrary("Saves\\New")), QStringList { "new.sav" });
        } },
    { "3 index naming a second version of the slot's route",
        [](StateLossFaultsTest& t) { t.expectSecondVersionUntouched(StateLossFaultsTest::Record::Kept); } },
    { "3 index naming a second version of the slot's route, slot loaded before records were kept",
        [](StateLossFaultsTest& t) { t.expectSecondVersionUntouched(StateLossFaultsTest::Record::Lost); } },
    { "3 index naming a route sharing the slot's file names, the list a line short",
        [](StateLossFaultsTest& t) { t.expectSharingRouteUntouched(StateLossFaultsTest::Record::Kept); } },
    { "3 index naming a route sharing the slot's file names, the list a line short, no record",
        [](StateLossFaultsTest& t) { t.expectSharingRouteUntouched(StateLossFaultsTest::Record::Lost); } },
    { "3 recorded route whose archive was filed again while loaded, an earlier copy in the library",
        [](StateLossFaultsTest& t) {
            // The same bytes as the fixture's Old archive.
            const QByteArray first
                = ZipBuilder().file("Old/Tiles/old.t", "old").file("Old/World/w.w", "old w").build();
            ASSERT_TRUE(t.green(t.load()));
            t.loadAndPlay("Old", "gameo.sav");
            // Old is filed again with other bytes while loaded, and the earlier bytes go in as
            // Part.
            t.putArchive("Old",
                ZipBuilder()
                    .file("Old/Tiles/old.t", "old 2")
                    .file("Old/World/w.w", "old w 2")
                    .file("Old/World/x.w", "x")
                    .build());
            t.putArchive("Part", first);
            const BarRecorder bar = t.load();
            // Green: the record proves Old despite the refiling.
            EXPECT_TRUE(t.green(bar)) << bar.caption().toStdString();
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Old")), (QStringList { "game.sav", "gameo.sav" }));
            // Nothing goes under Part, though Part's bytes match the slot's files.
            EXPECT_FALSE(t.exists(t.inLibrary("Saves\\Part")));
        } },
    { "3 second version differing only in a shipped activity, its load unrecorded",
        [](StateLossFaultsTest& t) {
            t.putVersionsDifferingInAnActivity();
            t.expectUnrecordedLoadAdded("Vee2", "Vee");
        } },
    { "3 two downloads of one route under two keys, its load unrecorded",
        [](StateLossFaultsTest& t) {
            // Old (2) holds the same bytes as Old.
            t.putArchive("Old (2)", *t.bytes(t.inLibrary("Old.svz")));
            t.expectUnrecordedLoadAdded("Old (2)", "Old");
        } },
    { "3 later version of the named route, index and undo lists from a backup, its load unrecorded",
        [](StateLossFaultsTest& t) {
            // A later version of Old, whose load left no record.
            t.expectBackUpPutBack(
                "Old3", StateLossFaultsTest::laterVersionOfOld(), StateLossFaultsTest::Record::Lost);
        } },
    { "3 index, undo lists and record from a backup made before another route was loaded",
        [](StateLossFaultsTest& t) {
            // Charlie loaded after the backup, and the record put back too.
            t.expectBackUpPutBack(
                "Charlie", StateLossFaultsTest::charlie(), StateLossFaultsTest::Record::Kept);
        } },
    { "3 later version of the named route, index, undo lists and record from a backup, another route between",
        [](StateLossFaultsTest& t) {
            t.putCharlie();
            // Charlie is loaded between the backup and Old3.
            t.expectBackUpPutBack("Old3", StateLossFaultsTest::laterVersionOfOld(),
                StateLossFaultsTest::Record::Kept, { "Charlie" });
        } },
    { "3 second version differing only in a shipped activity, index, undo lists and record put back",
        [](StateLossFaultsTest& t) {
            t.putVersionsDifferingInAnActivity();
            // Vee2 named by the put-back files, Vee in the slot.
            t.expectCopiesPutBackKeepEveryGame("Vee2", "Vee");
        } },
    { "3 program and simulator folders copied back over after another route was loaded",
        [](StateLossFaultsTest& t) {
            // Copies every file before Charlie is loaded.
            const StateLossFaultsTest::Copies backup = t.copyAllFolders();
            // Made after the copy, so the copy back leaves it, and the slot then holds it under
            // Old.
            t.put(t.slotSaves() + "\\later.sav", "later.sav");
            t.putCharlie();
            t.loadAndPlay("Charlie", "played.sav");
            // Copied files get their earlier bytes; files made since stay.
            StateLossFaultsTest::copyBackOver(backup);
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // The library keeps later.sav under Old, and the caption names it.
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library kept "
                    + WinPath::forDisplay(t.inLibrary("Saves\\Old\\later.sav"))
                    + ", which the load slot did not hold as the library does.");
            EXPECT_EQ(
                t.names(t.inLibrary("Saves\\Old")), (QStringList { "game.sav", "later.sav", "played.sav" }));
            // Later swaps are green.
            EXPECT_TRUE(t.green(t.load("Old")));
            EXPECT_TRUE(t.green(t.load()));
        } },
    { "3 record of a load that does not say what it lent, then swaps",
        [](StateLossFaultsTest& t) {
            // As the version before wrote it.
            const QByteArray record = *t.bytes(LoadSlot::routeRecord(t.simulator()));
            // The record is cut before its [Lent] section.
            t.expectAddedOnceThenSwapsReconcile(record.left(record.indexOf("[Lent]")),
                "The load slot holds no record of what the load of Old lent it from the library", false);
        } },
    { "3 letter-case twins among the saved games, then a load",
        [](StateLossFaultsTest& t) {
            // Two saves whose names differ only in letter case.
            t.putLetterCaseTwins();
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // The caption names the numbered file.
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library kept "
                    + WinPath::forDisplay(t.inLibrary("Saves\\Old\\Run (2).sav"))
                    + " under a numbered name, as the load slot held another version or a name differing "
                      "only "
                      "in letter case.");
            t.expectLetterCaseTwinsKept();
        } },
    { "3 letter-case twins among the saved games, then Clean",
        [](StateLossFaultsTest& t) {
            t.putLetterCaseTwins();
            // Clean keeps both in the same way.
            EXPECT_EQ(t.clean().colour, BarColor::Amber);
            t.expectLetterCaseTwinsKept();
        } },
    { "3 letter-case twins among the saved games of a route the index lost",
        [](StateLossFaultsTest& t) {
            t.putIndex("[Current]\r\nZip=New\r\n");
            t.putLetterCaseTwins();
            // Under a lost index too: amber, and the same names.
            EXPECT_EQ(t.load().colour, BarColor::Amber);
            t.expectLetterCaseTwinsKept();
        } },
    { "15 folder in the saves folder goes with its route",
        [](StateLossFaultsTest& t) {
            // A folder inside the slot's saves folder.
            t.put(t.slotSaves() + "\\Runs\\notes.txt", "notes");
            EXPECT_TRUE(t.green(t.load()));
            // It goes to the library with Old's games.
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\Runs\\notes.txt")), "notes");
            EXPECT_FALSE(t.exists(t.slotSaves() + "\\Runs"));
            EXPECT_TRUE(t.green(t.load("Old")));
            // Loading Old brings it back.
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\Runs\\notes.txt"), "notes");
            // Deleted in the simulator.
            ASSERT_EQ(DelTree(t.slotSaves() + "\\Runs"), 0);
            EXPECT_TRUE(t.green(t.load()));
            // The next load removes it from the library.
            EXPECT_FALSE(t.exists(t.inLibrary("Saves\\Old\\Runs"))) << "deleted in the simulator";
        } },
    { "15 folder in the saves folder, then Clean",
        [](StateLossFaultsTest& t) {
            t.put(t.slotSaves() + "\\Runs\\notes.txt", "notes");
            EXPECT_TRUE(t.green(t.clean()));
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\Runs\\notes.txt")), "notes");
            // Clean moves it, and the slot's saves folder is gone.
            EXPECT_FALSE(t.exists(t.slotSaves()));
        } },
    { "15 folder in the saves folder of a route nothing tells",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            t.put(t.slotSaves() + "\\Runs\\notes.txt", "notes");
            EXPECT_EQ(t.load().colour, BarColor::Amber);
            // Nothing tells the route, so the folder goes with the rest to the unclaimed folder.
            EXPECT_EQ(
                t.bytes(t.programFile(t.unclaimed().replace('\\', '/')) + "/Saves/Runs/notes.txt"), "notes");
            EXPECT_FALSE(t.exists(t.slotSaves() + "\\Runs"));
        } },
    { "16 saved games the library cannot name, then swaps",
        [](StateLossFaultsTest& t) {
            StateLossFaultsTest::putNamed(t.slotSaves(), StateLossFaultsTest::Backslashed, "backslashed");
            StateLossFaultsTest::putNamed(t.slotSaves(), StateLossFaultsTest::NoUtf8, "no utf-8");
            // Each pass leaves both files in the slot and says so.
            t.expectUnnamedKeptInTheSlot(t.load());
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\game.sav")), "game");
            EXPECT_EQ(t.loaded(), "New");
            // Old's load puts game.sav back into the slot.
            t.expectUnnamedKeptInTheSlot(t.load("Old"));
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
            t.expectUnnamedKeptInTheSlot(t.clean());
        } },
    { "16 activity the library cannot name, then a load and a Clean",
        [](StateLossFaultsTest& t) {
            const QString activities = t.inSlot("ACTIVITIES");
            // An activity name with a backslash.
            StateLossFaultsTest::putNamed(activities, "run\\2.act", "backslashed");
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // The caption ends with the note, and the file stays.
            EXPECT_TRUE(bar.caption().endsWith("\"run\\2.act\" in "
                + WinPath::forDisplay(WinPath::join(t.slot(), "Activities"))
                + " was not handed back to the library: no file there can be named as it is (with a \"\\\", "
                  "a "
                  "drive's \":\", a control character or bytes that are not UTF-8 text). It stays where it "
                  "is."))
                << bar.caption().toStdString();
            EXPECT_TRUE(StateLossFaultsTest::holdsNamed(activities, "run\\2.act"));
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\Old\\edited.act")), "edited");
            const BarRecorder cleaned = t.clean();
            // Clean stops red on the same file rather than finishing without it.
            EXPECT_EQ(cleaned.colour, BarColor::Red);
            EXPECT_TRUE(cleaned.caption().startsWith("The library cannot name \"run\\2.act\" in "))
                << cleaned.caption().toStdString();
            EXPECT_TRUE(StateLossFaultsTest::holdsNamed(activities, "run\\2.act"));
        } },
    { "3 record from a backup naming another route than the index and the slot's files",
        [](StateLossFaultsTest& t) {
            t.putRoutesSharingNames();
            t.loadAndPlay("Bravo", "gameb.sav");
            // Bravo's record, taken while Bravo fills the slot.
            const std::optional<QByteArray> bravoRecord = t.bytes(LoadSlot::routeRecord(t.simulator()));
            t.loadAndPlay("Old", "gameo.sav");
            // Put back while Old fills the slot.
            t.put(LoadSlot::routeRecord(t.simulator()), *bravoRecord);
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The library index named Old as the loaded route, but the load slot "
                "could not be shown to hold it: the saved games and activities in the load slot were added "
                "to Old's in the library. "
                    + LoadPass::RebuiltNote);
            // Bravo's game stays; Old's two go under Old.
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Bravo")), QStringList { "gameb.sav" });
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Old")), (QStringList { "game.sav", "gameo.sav" }));
        } },
    { "3 slot an earlier version loaded: added once, then swaps replace",
        [](StateLossFaultsTest& t) {
            // A record in the index form an earlier version wrote, with no proof of the load.
            t.expectAddedOnceThenSwapsReconcile("[Current]\r\nLoaded=Old\r\n",
                "The library index named Old as the loaded route, but the load slot holds no record of that "
                "load by this version of Sorvane",
                true);
        } },
    { "3 load's record of itself not written, or not deleted at its finish",
        [](StateLossFaultsTest& t) {
            const QString record = WinPath::forDisplay(ProgramFolder::loadRecord());
            // A folder where the load's record of itself is written.
            t.put(ProgramFolder::loadRecord() + "\\in the way", "in the way");
            BarRecorder bar = t.load();
            // The load stops red before moving anything.
            EXPECT_EQ(bar.colour, BarColor::Red);
            EXPECT_EQ(bar.caption(), "The record of this load could not be written: " + record);
            t.expectOldStateKept();
            EXPECT_EQ(t.loaded(), "Old");
            // The blocking folder is removed.
            ASSERT_TRUE(QDir(t.programFile("resources/Do_Not_Delete!/load.ini")).removeRecursively());

            // Snapshot so the same load can be run twice from one disk.
            const DiskSnapshot before(t.m_temp.path());
            int deletes = 0;
            {
                // Counts the deletes of an ordinary load.
                FailingOperation counting(Operation::Delete);
                ASSERT_TRUE(t.green(t.load()));
                deletes = counting.calls();
            }
            // Restored so the second run starts from the same disk.
            before.restore();
            {
                // Fails the numbered delete: if the ordinary load made N deletes, the Nth, its
                // last, fails, and the caption shows it is the record's.
                FailingOperation fault(Operation::Delete, deletes);
                bar = t.load();
            }
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                "Finished loading route. The record of this load, " + record + ", could not be deleted.");
            // The load still finished, naming New.
            EXPECT_EQ(t.loaded(), "New");
            EXPECT_TRUE(t.green(t.load("Old")));
            // The next load removes the leftover record.
            EXPECT_FALSE(t.exists(ProgramFolder::loadRecord()));
        } },
    { "3 record of a load cut short not deleted at the end of a Clean",
        [](StateLossFaultsTest& t) {
            PassNotes cutShort;
            cutShort.unrecorded = QStringLiteral("Where the games went.");
            // A record of a load cut short, with a note of where the games went.
            ASSERT_TRUE(LoadUnderWay::write({ "New", "2", {}, {}, cutShort }));
            const DiskSnapshot before(t.m_temp.path());
            int deletes = 0;
            QString shown;
            {
                FailingOperation counting(Operation::Delete);
                const BarRecorder bar = t.clean();
                ASSERT_EQ(bar.colour, BarColor::Amber);
                // The text after the finished caption, which holds the note.
                shown = bar.caption().mid(CleanPass::FinishedCaption.size());
                deletes = counting.calls();
            }
            ASSERT_TRUE(shown.contains("Where the games went.")) << shown.toStdString();
            before.restore();
            BarRecorder bar;
            {
                // The last delete of the same clean, the record's, fails.
                FailingOperation fault(Operation::Delete, deletes);
                bar = t.clean();
            }
            EXPECT_EQ(bar.colour, BarColor::Red);
            // Red, naming the record, with the same note after it.
            EXPECT_EQ(bar.caption(),
                "The record of an interrupted load could not be deleted: "
                    + WinPath::forDisplay(ProgramFolder::loadRecord()) + shown);
            // The next clean repeats the note and removes the record.
            EXPECT_TRUE(t.clean().caption().contains("Where the games went."));
            EXPECT_FALSE(t.exists(ProgramFolder::loadRecord()));
        } },
    { "3 slot's record or the index not written at the end of a load",
        [](StateLossFaultsTest& t) {
            const DiskSnapshot before(t.m_temp.path());
            int writes = 0;
            {
                // Counts the writes of an ordinary load.
                FailingOperation counting(Operation::Write);
                ASSERT_TRUE(t.green(t.load()));
                writes = counting.calls();
            }
            const QString record = "The load slot's record of its route, "
                + WinPath::forDisplay(LoadSlot::routeRecord(t.simulator())) + ", could not be written.";
            // The second-to-last write is the slot's record and the last the index, as the
            // captions show.
            for (const auto& [nth, caption] : { std::pair { writes - 1, record },
                     std::pair { writes, QString("The library index could not be written.") } }) {
                SCOPED_TRACE(nth);
                before.restore();
                // Restored files are unknown to WinPath's cache.
                WinPath::clearCache();
                BarRecorder bar;
                {
                    FailingOperation fault(Operation::Write, nth);
                    bar = t.load();
                }
                EXPECT_EQ(bar.caption(), caption);
                // Either failure leaves the index naming nothing.
                EXPECT_EQ(t.loaded(), LibraryIndex::NoData);
                EXPECT_EQ(LoadedInIndex::loadId(), QString()) << "no identity left to vouch for a load";
                EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\game.sav")), "game");
                // Old loads again, not red, and its game is back in the slot.
                EXPECT_NE(t.load("Old").colour, BarColor::Red);
                EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
            }
        } },
    { "3 link the user keeps in the saves folder, under a folder name the library holds",
        [](StateLossFaultsTest& t) {
            // New's library saves hold a Runs folder with a.sav.
            t.put(t.inLibrary("Saves\\New\\Runs\\a.sav"), "library");
            t.m_temp.createFile("elsewhere/a.sav", "user's own");
            const QString elsewhere = t.m_temp.nativePath("elsewhere");
            const auto usersOwn = [&] {
                QFile file(elsewhere + "/a.sav");
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
            };
            // The slot's Runs is a link to a folder outside both trees.
            ASSERT_TRUE(QFile::link(elsewhere, t.m_simulator.nativePath("SAVES/Sorvn-route/Runs")));
            WinPath::clearCache();
            const DiskSnapshot before(t.m_temp.path());
            int writes = 0;
            {
                FailingOperation counting(Operation::Write);
                t.load();
                writes = counting.calls();
            }
            // The ordinary load did not copy through the link.
            EXPECT_EQ(usersOwn(), "user's own") << "nothing copied through the link";
            before.restore();
            WinPath::clearCache();
            {
                // The slot's record fails, and the load takes its games back.
                FailingOperation fault(Operation::Write, writes - 1);
                // The load fails red and takes back what it lent.
                EXPECT_EQ(t.load().colour, BarColor::Red);
            }
            EXPECT_EQ(usersOwn(), "user's own") << "nothing deleted through the link";
            // New's library copy is untouched.
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\New\\Runs\\a.sav")), "library");
        } },
    { "5 archive entry under a folder of the record's name",
        [](StateLossFaultsTest& t) {
            // An archive entry under a folder named like the slot's record.
            t.putArchive("New",
                ZipBuilder().file("New/Tiles/new.t", "new").file("New/Sorvane-loaded.bk/x.t", "x").build());
            const BarRecorder bar = t.load();
            // That entry is not placed; the load still finishes.
            EXPECT_EQ(bar.caption(), "Finished loading route, but 1 file could not be placed.");
            EXPECT_EQ(t.loaded(), "New");
            EXPECT_TRUE(t.green(t.load("Old")));
            // A second load of New reports the same.
            EXPECT_EQ(t.load().caption(), "Finished loading route, but 1 file could not be placed.");
        } },
    { "3 ordinary swaps after play, a game deleted in the simulator",
        [](StateLossFaultsTest& t) {
            t.putRoutesSharingNames();
            t.loadAndPlay("Bravo", "gameb1.sav");
            // A second game of Bravo's, added without a load.
            t.put(t.slotSaves() + "\\gameb2.sav", "gameb2");
            // Delta, then Bravo again.
            ASSERT_TRUE(t.green(t.load("Delta")));
            ASSERT_TRUE(t.green(t.load("Bravo")));
            // gameb1 deleted in the simulator.
            ASSERT_TRUE(FileSystem::removeFile(t.slotSaves() + "\\gameb1.sav"));
            EXPECT_TRUE(t.green(t.load("Old")));
            // After Old's load only gameb2 is left under Bravo.
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Bravo")), QStringList { "gameb2.sav" });
        } },
    { "4 slot saves folder that cannot be listed",
        [](StateLossFaultsTest& t) {
            // Lent to the slot, and deleted there.
            t.put(t.inLibrary("Saves\\Old\\earlier.sav"), "earlier");
            // The record is written again now that the library holds earlier.sav.
            ASSERT_TRUE(recordLoad(t.simulator(), "Old"));
            const QString saves = t.m_simulator.nativePath("SAVES/Sorvn-route");
            {
                PermissionsBindRoot bound;
                ASSERT_TRUE(bound.holds());
                // Write and search only: the folder's entries cannot be listed.
                ASSERT_TRUE(QFile::setPermissions(saves, QFile::WriteOwner | QFile::ExeOwner));
                // The caption names the saves folder in its Windows form.
                EXPECT_EQ(t.load().caption(),
                    "The saved games of Old could not be handed back to the library (stopped at C:\\Program "
                    "Files\\Microsoft Games\\Train Simulator\\Saves\\Sorvn-route).");
                // Read access is put back while bound still holds.
                ASSERT_TRUE(
                    QFile::setPermissions(saves, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
            // The load stopped before the index changed.
            EXPECT_EQ(t.loaded(), "Old");
            // The library keeps earlier.sav.
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\earlier.sav")), "earlier");
            EXPECT_TRUE(t.green(t.load()));
            // The next load is green, and earlier.sav, deleted in the slot, is gone from the
            // library.
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Old")), QStringList { "game.sav" });
        } },
    { "4 unrecorded slot's saves folder that cannot be listed",
        [](StateLossFaultsTest& t) {
            t.put(t.inLibrary("Saves\\Old\\earlier.sav"), "earlier");
            // The index names nothing.
            t.putIndex("[Current]\r\nZip=New\r\n");
            const QString saves = t.m_simulator.nativePath("SAVES/Sorvn-route");
            {
                PermissionsBindRoot bound;
                ASSERT_TRUE(bound.holds());
                ASSERT_TRUE(QFile::setPermissions(saves, QFile::WriteOwner | QFile::ExeOwner));
                // The same red stop.
                const BarRecorder& bar = t.load();
                EXPECT_EQ(bar.colour, BarColor::Red);
                EXPECT_EQ(bar.caption(),
                    "The saved games of Old could not be handed back to the library (stopped at C:\\Program "
                    "Files\\Microsoft Games\\Train Simulator\\Saves\\Sorvn-route).");
                ASSERT_TRUE(
                    QFile::setPermissions(saves, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
            // game.sav stays in the slot, earlier.sav in the library.
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
            EXPECT_EQ(t.bytes(t.inLibrary("Saves\\Old\\earlier.sav")), "earlier");
            EXPECT_EQ(t.load().colour, BarColor::Amber);
            // With nothing to prove the slot, the next load adds rather than replaces: both games
            // kept.
            EXPECT_EQ(t.names(t.inLibrary("Saves\\Old")), (QStringList { "earlier.sav", "game.sav" }));
        } },
    { "1 unclaimed folder left half-built by a kill",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            const QString partial = t.keptFolder(".partial");
            // A half-built folder with a game and a temporary copy.
            t.put(partial + "\\Saves\\game.sav", "game");
            t.put(partial + "\\Saves\\.sorvane-copy-Ab12Cd", "half a copy");
            // The partial folder is settled and the state kept.
            t.expectOldKeptWhenIndexLost(false);
        } },
    { "1 unclaimed folder left half-built, holding a game the slot lost since",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            const QString partial = t.keptFolder(".partial");
            // A game only in the half-built folder.
            t.put(partial + "\\Saves\\gone.sav", "gone");
            EXPECT_EQ(t.load().colour, BarColor::Amber);
            // It is kept in the completed folder, and the .partial one is gone.
            EXPECT_EQ(t.bytes(t.keptFolder() + "\\Saves\\gone.sav"), "gone");
            EXPECT_FALSE(t.exists(partial));
        } },
    { "1 unclaimed folder left half-built that cannot be completed",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            const QString partial = t.keptFolder(".partial");
            t.put(partial + "\\Saves\\gone.sav", "gone");
            {
                // The first rename fails, so the partial folder cannot be completed.
                FailingOperation fault(Operation::Rename, 1);
                const BarRecorder bar = t.load();
                EXPECT_EQ(bar.colour, BarColor::Red);
                EXPECT_TRUE(bar.caption().endsWith("could not be removed or completed."))
                    << bar.caption().toStdString();
            }
            // Nothing lost: gone.sav in the partial folder, game.sav in the slot.
            EXPECT_EQ(t.bytes(partial + "\\Saves\\gone.sav"), "gone");
            EXPECT_EQ(t.bytes(t.slotSaves() + "\\game.sav"), "game");
            // The next load completes it.
            EXPECT_EQ(t.load().colour, BarColor::Amber);
            EXPECT_EQ(t.bytes(t.keptFolder() + "\\Saves\\gone.sav"), "gone");
        } },
    { "1 state kept before the slot was cleared",
        [](StateLossFaultsTest& t) {
            t.loseIndexAndUndoList();
            const QString kept = t.keptFolder();
            // A completed folder already holding the same state.
            t.put(kept + "\\Saves\\game.sav", "game");
            t.put(kept + "\\activities\\edited.act", "edited");
            t.put(kept + "\\activities\\shipped.act", "shipped");
            t.expectOldKeptWhenIndexLost(false);
            // The pass uses that folder rather than making a second.
            EXPECT_EQ(t.unclaimed(), "routes\\unclaimed\\2020-01-01 00.00.00");
        } },
    { "9 saved game handed back that cannot be flushed",
        [](StateLossFaultsTest& t) {
            {
                // Every flush fails, from the first on.
                FailingOperation unflushed(Operation::Sync, 1, FailingOperation::Repeat::FromThenOn);
                EXPECT_EQ(t.load().caption(),
                    "The saved games of Old could not be handed back to the library (stopped at C:\\Program "
                    "Files\\Microsoft Games\\Train Simulator\\Saves\\Sorvn-route\\game.sav).");
            }
            EXPECT_EQ(t.loaded(), "Old");
            t.expectOldStateKept();
            // Nothing is put under Old's saves.
            EXPECT_FALSE(t.exists(t.inLibrary("Saves\\Old")));
        } },
    { "9 terrain cache that cannot be flushed",
        [](StateLossFaultsTest& t) {
            // Only the terrain cache is left to write.
            t.arrangeNothingToHandBack();
            {
                FailingOperation unflushed(Operation::Sync, 1, FailingOperation::Repeat::FromThenOn);
                EXPECT_EQ(t.load().caption(), "The terrain cache of Old could not be written.");
            }
            EXPECT_EQ(t.loaded(), "Old");
            // The tiles stay in the slot, and no cache is written.
            EXPECT_TRUE(t.exists(t.inSlot("TILES\\t1_e.raw")));
            EXPECT_FALSE(t.exists(t.inLibrary("terrain_cache\\Old.svc")));
        } },
    { "12 full simulator disk during a load",
        [](StateLossFaultsTest& t) {
            // ENOSPC: the caption says the disk is full and counts the unplaced files.
            EXPECT_EQ(t.loadUntilTheDiskFills(ENOSPC),
                "The simulator's disk is full: 2 files of the route could not be placed, and the activities "
                "of New could not be copied into the load slot.");
        } },
    { "12 full program disk during a load",
        [](StateLossFaultsTest& t) {
            // Nothing to hand back before the load.
            t.arrangeNothingLoaded();
            BarRecorder bar;
            {
                // The list of the files the load places is too long for what
                // is left of the disk; the index still fits.
                FailingOperation full(Operation::Write, 5, FailingOperation::Repeat::Once, ENOSPC);
                bar = t.load();
            }
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                "Finished loading route, but Sorvane's disk is full: 2 files could not be placed.");
            // Amber; the load finished with New.
            EXPECT_EQ(t.loaded(), "New");
        } },
    { "12 full program disk and an activity that cannot be read",
        [](StateLossFaultsTest& t) {
            t.arrangeNothingLoaded();
            // An activity of New's that cannot be read.
            ASSERT_TRUE(makeUnreadableFile(t.programFile("routes/activities/activities/New/socket.act")));
            BarRecorder bar;
            {
                FailingOperation full(Operation::Write, 5, FailingOperation::Repeat::Once, ENOSPC);
                bar = t.load();
            }
            // Red, because the activities could not be copied.
            EXPECT_EQ(bar.colour, BarColor::Red);
            EXPECT_EQ(bar.caption(),
                "Sorvane's disk is full: 2 files of the route could not be placed, and the activities of New "
                "could not be copied into the load slot.");
        } },
    { "12 failing writes during a load",
        [](StateLossFaultsTest& t) {
            // EIO: the same failures, without the full-disk wording.
            EXPECT_EQ(t.loadUntilTheDiskFills(EIO),
                "2 files of the route could not be placed, and the activities of New could not be copied "
                "into "
                "the load slot.");
        } },
    { "14 pipe among the saved games, then a load",
        [](StateLossFaultsTest& t) {
            // The pipe, and the library's own pipe.sav.
            const QString note = t.arrangePipeAmongSavedGames();
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // The caption ends with the note.
            EXPECT_EQ(bar.caption(), "Finished loading route. " + note);
            EXPECT_EQ(t.loaded(), "New");
            t.expectGamesBesideThePipeKept();
            EXPECT_EQ(t.bytes(t.inLibrary("activities\\activities\\Old\\edited.act")), "edited");
        } },
    { "14 pipe among the saved games, then Clean",
        [](StateLossFaultsTest& t) {
            const QString note = t.arrangePipeAmongSavedGames();
            const BarRecorder bar = t.clean();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // Clean gives the same note.
            EXPECT_EQ(bar.caption(), CleanPass::FinishedCaption + ' ' + note);
            t.expectGamesBesideThePipeKept();
        } },
    { "14 pipe among the saved games of a route the index lost",
        [](StateLossFaultsTest& t) {
            t.putIndex("[Current]\r\nZip=New\r\n");
            const QString note = t.arrangePipeAmongSavedGames();
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            // The note comes just before the rebuilt note.
            EXPECT_TRUE(bar.caption().endsWith(". " + note + ' ' + LoadPass::RebuiltNote))
                << bar.caption().toStdString();
            t.expectGamesBesideThePipeKept();
        } },
    { "14 pipe alone among the saved games of a route nothing tells",
        [](StateLossFaultsTest& t) {
            const QString note = t.arrangePipeAmongSavedGames();
            // Everything else is removed, so only the pipe is left.
            t.loseIndexAndUndoList();
            ASSERT_TRUE(FileSystem::removeFile(t.slotSaves() + "\\game.sav"));
            ASSERT_TRUE(QDir(t.m_simulator.nativePath("ROUTES/Sorvn-route/ACTIVITIES")).removeRecursively());
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(), "Finished loading route. " + note);
            // No unclaimed folder is made for a pipe alone.
            EXPECT_FALSE(t.exists(Library::unclaimedFolder()));
        } },
    { "14 socket among the activities",
        [](StateLossFaultsTest& t) {
            // A socket in place of an activity.
            ASSERT_TRUE(
                makeUnreadableFile(t.m_simulator.nativePath("ROUTES/Sorvn-route/ACTIVITIES/socket.act")));
            WinPath::clearCache();
            const BarRecorder bar = t.load();
            EXPECT_EQ(bar.colour, BarColor::Amber);
            EXPECT_EQ(bar.caption(),
                "Finished loading route. "
                    + WinPath::forDisplay(WinPath::join(WinPath::join(t.slot(), "Activities"), "socket.act"))
                    + " is no ordinary file and was not handed back to the library.");
            // Only the two ordinary activities reach the library.
            EXPECT_EQ(t.names(t.inLibrary("activities\\activities\\Old")),
                (QStringList { "edited.act", "shipped.act" }));
        } },
};

// rowTestName turns each row's name into the test's name; googletest needs these names unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Faults, StateLossFaultsTest, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<FaultRow>& row) { return rowTestName(row.param.name); });

} // namespace
