/*
 * Tests the steps of one checkup pass on a working simulator tree: the consist trace log, setting
 * a consist aside where the set-aside folder already holds its name, which sections go into
 * services.ini, how activities record missing services and stock, how consist text is read, and
 * how repeated copies are set aside once and brought back later. The fixture puts a Dash9 engine
 * in the train set before each test, so consists that use Dash9 count as present. Each test fills
 * folders, calls runCheckup, and then compares log bytes, results and folder listings.
 */
#include "support/CheckupTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

using StockTexts::Piece;

// Builds a consist's UTF-16 bytes with the given engines and, optionally, wagons.
QByteArray consist(const char* trainName, const QList<Piece>& engines, const QList<Piece>& wagons = {})
{
    return StockTexts::utf16(StockTexts::consist(QString::fromLatin1(trainName), engines, wagons));
}

class CheckupPhasesTest : public CheckupTest {
protected:
    // Dash9 is in place for every test in this file.
    CheckupPhasesTest() { putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng")); }
};

TEST_F(CheckupPhasesTest, ConsistTraceNumbersTheConsistsInScanOrder)
{
    putConsist(QStringLiteral("Acela.con"), consist("AcelaExpress", { { "Dash9", "Dash9" } }));
    // B.con has no train config, so its trace entry has an empty train name.
    putConsist(QStringLiteral("B.con"), StockTexts::utf16(QStringLiteral("no train config")));

    runCheckup();

    // File and train names are lower-cased, numbered from 1 in the order scanned, and each
    // consist's pair ends with a blank line.
    EXPECT_EQ(workingBytes(QStringLiteral("conarray.log")),
        "Added to ConsistFileArray(1): acela.con\r\nAdded to ConsistCfg(1): acelaexpress\r\n\r\n"
        "Added to ConsistFileArray(2): b.con\r\nAdded to ConsistCfg(2): \r\n\r\n");
}

TEST_F(CheckupPhasesTest, SettingAsideBesideAFileOfTheSameName)
{
    const QByteArray missing = consist("X", { { "SD40", "SD40" } });
    // Same.con has the same bytes in both folders; Other.con's set-aside name is taken by
    // different bytes.
    putConsist(QStringLiteral("Same.con"), missing);
    putSetAside(QStringLiteral("Same.con"), missing);
    putConsist(QStringLiteral("Other.con"), missing);
    putSetAside(QStringLiteral("Other.con"), "older");
    putSetAside(QStringLiteral("Other (2).con"), "older still");

    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);

    EXPECT_EQ(simulatorNames(Consists), QStringList { "Other (2).con" })
        << "its name was free: back and kept";
    EXPECT_EQ(simulatorNames(SetAside), (QStringList { "Other.con", "Same.con" }));
    // Other.con's missing consist takes the set-aside name, and the earlier "older" bytes move to
    // EarlierCopies.
    EXPECT_EQ(simulatorBytes(SetAside + QStringLiteral("/Other.con")), missing);
    EXPECT_EQ(simulatorNames(EarlierCopies), QStringList { "Other.con" });
    EXPECT_EQ(simulatorBytes(EarlierCopies + QStringLiteral("/Other.con")), "older");
    EXPECT_EQ(simulatorBytes(SetAside + QStringLiteral("/Same.con")), missing);
}

TEST_F(CheckupPhasesTest, ServiceVerdictsAndTheirConsists)
{
    putConsist(QStringLiteral("Acela.con"), consist("AcelaExpress", { { "Dash9", "Dash9" } }));
    putConsist(QStringLiteral("Renamed.con"), consist("Another Train Name", { { "Dash9", "Dash9" } }));
    // Writes a service's text as UTF-16 into route USA1.
    const auto service = [this](const char* file, const QString& text) {
        putService(QStringLiteral("USA1"), QString::fromLatin1(file), StockTexts::utf16(text));
    };
    service("Acela.srv", StockTexts::service(QStringLiteral("Acela"), QStringLiteral("AcelaExpress")));
    service("Second.srv", StockTexts::service(QStringLiteral("Second"), QStringLiteral("AcelaExpress")));
    // Renamed.srv names Renamed.con, whose train name differs; it is still verified, so the
    // consist is matched by file name.
    service("Renamed.srv", StockTexts::service(QStringLiteral("Renamed"), QStringLiteral("Renamed")));
    // The first Name is empty and Ghost is named before Acela; the section takes "Later" and no
    // missing consist reaches the results.
    service("Names.srv",
        QStringLiteral(
            "Name ( \"\" )\r\nName ( \"Later\" )\r\nTrain_Config ( Ghost )\r\nTrain_Config ( Acela )\r\n"));
    // An empty service still gets a file section and a section with an empty name.
    service("Empty.srv", QString());

    runCheckup();

    const QString services
        = QString::fromUtf8(workingBytes(QStringLiteral("services.ini")).value_or("<missing>"));
    const QString folder = m_simulator.path() + QStringLiteral("\\Routes\\usa1\\services\\");
    // Each verified service gets two sections: the folder with the lower-cased file name, then the
    // folder with the service name.
    EXPECT_EQ(services,
        "[" + folder + "acela.srv]\r\nVerified=Yes\r\n[" + folder + "Acela]\r\nVerified=Yes\r\n" //
            + "[" + folder + "empty.srv]\r\nVerified=Yes\r\n[" + folder + "]\r\nVerified=Yes\r\n" //
            + "[" + folder + "names.srv]\r\nVerified=Yes\r\n[" + folder + "Later]\r\nVerified=Yes\r\n" //
            + "[" + folder + "renamed.srv]\r\nVerified=Yes\r\n[" + folder + "Renamed]\r\nVerified=Yes\r\n")
        << "Second runs a consist already found present: no sections";
    EXPECT_EQ(results(), resultsWith());
}

TEST_F(CheckupPhasesTest, ActivityRecordsItsFirstMissingPlayerAndTrafficServiceOnce)
{
    putService(QStringLiteral("USA1"), QStringLiteral("good.srv"),
        StockTexts::utf16(StockTexts::service(QStringLiteral("Good"), QString())));
    // a.act has a missing player service, one present and two missing traffic services, SD40 among
    // its engines, and Dash9 as a wagon.
    putActivity(QStringLiteral("USA1"), QStringLiteral("a.act"),
        StockTexts::utf16(StockTexts::activity(QStringLiteral("Trip"), QStringLiteral("Express 2"),
            { QStringLiteral("good"), QStringLiteral("Freight 1"), QStringLiteral("Freight 2") },
            { { "Dash9", "Dash9" }, { "SD40", "SD40" } }, { { "Dash9", "Dash9" } })));
    putActivity(QStringLiteral("USA1"), QStringLiteral("b.act"),
        StockTexts::utf16(StockTexts::activity(QStringLiteral("Trip"), QStringLiteral("good"), {})));
    putActivity(QStringLiteral("USA1"), QStringLiteral("c.act"),
        StockTexts::utf16(StockTexts::activity(QStringLiteral("TRIP"), QStringLiteral("Gone"), {})));

    runCheckup();

    // Of a.act's missing traffic services only Freight 1, the first, is recorded; b.act has
    // nothing missing, and c.act's missing player Gone is recorded.
    EXPECT_EQ(results(),
        resultsWith("ACT:Usa1][ \"Trip\"=c.act\r\n", {},
            "SRVACT:Usa1][Express 2.srv MISSING: \"Trip\"=\r\n"
            "SRVACT:Usa1][Freight 1.srv MISSING: \"Trip\"=\r\n"
            "SRVACT:Usa1][Gone.srv MISSING: \"TRIP\"=\r\n",
            {}, "ENG:Sd40.eng Folder: Sd40=none\r\n", {}))
        << "a wagon value equal to an engine value found present is present";
}

// What one run decides for each consist, read as the simulator reads it.
TEST_F(CheckupPhasesTest, ConsistsJudgedAsTheSimulatorReadsThem)
{
    // Kept stays in the consists folder, Parked goes aside, and NotRead stays but is counted as
    // not read.
    enum class Fate { Kept, Parked, NotRead };
    // Shared start of most case files, with train name "X".
    const QByteArray head = "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nTrain ( TrainCfg ( \"X\" ";
    const QByteArray wagon = "Wagon ( UiD ( 1 ) WagonData ( Hopper Freight ) ) ";
    const struct {
        const char* file;
        QByteArray bytes; // empty: a named pipe
        Fate fate;
    } cases[] = {
        { "OneLine.con", head + "Engine ( UiD ( 0 ) EngineData ( dash9 Dash9 ) ) ) )", Fate::Kept },
        { "NoBlank.con", head + "Engine ( EngineData( Gone Gone ) ) ) )", Fate::Parked },
        { "Skipped.con", head + "Skip ( Engine ( EngineData ( Gone Gone ) ) ) EngineData ( Dash9 Dash9 ) ) )",
            Fate::Kept },
        { "Commented.con", head + "Comment ( EngineData ( Gone Gone ) ) ) )", Fate::Kept },
        { "QuotedAlone.con", head + "Engine (\r\nEngineData ( \"Dash9\" )\r\n) ) )", Fate::Parked },
        { "EmptyName.con", head + "Engine (\r\nEngineData ( )\r\n) ) )", Fate::Parked },
        { "Linked.con", head + "Engine ( EngineData ( Shared SharedStock ) ) ) )", Fate::Kept },
        { "Uses Alias.con", head + "Engine ( EngineData ( \"Car 00000\" AliasSet ) ) ) )", Fate::Kept },
        { "Long Gone.con",
            "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nTrain ( TrainCfg ( \"Long Gone\" Engine ( UiD ( 0 ) "
            "EngineData ( Gone Gone ) ) "
                + wagon.repeated(31) + ") )",
            Fate::Parked },
        { "Unterminated.con", head + QByteArray(2 << 20, 'x'), Fate::NotRead },
        { "Pipe.con", {}, Fate::NotRead },
    };
    // SharedStock is a link to a folder outside the tree, so Linked.con's engine is found through
    // it.
    putSimulatorFile(QStringLiteral("Elsewhere/SharedStock/shared.eng"));
    ASSERT_TRUE(QFile::link(m_simulator.nativePath(QStringLiteral("Elsewhere/SharedStock")),
        m_simulator.nativePath(TrainSet + QStringLiteral("/SharedStock"))));
    putStock(QStringLiteral("Set00000"), QStringLiteral("Car 00000.eng"));
    // AliasSet is a link to Set00000, so Uses Alias.con finds "Car 00000" there.
    ASSERT_TRUE(QFile::link(m_simulator.nativePath(TrainSet + QStringLiteral("/Set00000")),
        m_simulator.nativePath(TrainSet + QStringLiteral("/AliasSet"))));
    for (const auto& c : cases) {
        // An empty byte value makes a named pipe instead of a file.
        if (c.bytes.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(m_simulator.nativePath(Consists + u'/' + c.file)), 0644), 0);
        else
            putConsist(QString::fromLatin1(c.file), c.bytes);
    }

    const CheckupPass::Result result = runCheckup();

    // The two not read are Unterminated.con and Pipe.con.
    EXPECT_EQ(result.caption, "Finished, but 2 files could not be read.");
    for (const auto& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        // Anything not parked, including the files not read, is still in the consists folder.
        EXPECT_EQ(QFileInfo::exists(m_simulator.nativePath(Consists + u'/' + file)), c.fate != Fate::Parked)
            << c.file;
        EXPECT_EQ(simulatorHas(SetAside + u'/' + file), c.fate == Fate::Parked) << c.file;
    }
    EXPECT_TRUE(results().contains("ENG:Dash9.eng Folder:=dash9\r\n")) << "where a file of the name is";
    EXPECT_TRUE(results().endsWith("[Files Not Read]\r\nFILE:1=Trains\\Consists\\Pipe.con\r\n"
                                   "FILE:2=Trains\\Consists\\Unterminated.con\r\n"));
    EXPECT_FALSE(results().contains("Folder: Acela )"));
    // The unterminated 2 MiB text did not reach the trace log.
    EXPECT_LT(workingBytes(QStringLiteral("conarray.log")).value_or("").size(), 4096);
}

// A consist copied into the consists folder again and again (by route loads)
// is set aside once, the earlier version it displaces kept apart. When the
// stock is back, each set-aside consist returns under its own name as the
// very file set aside under it; what a killed copy left goes, and a pipe
// named like a consist stays where it is.
TEST_F(CheckupPhasesTest, CopiesOfOneConsistAreSetAsideOnceAndEachNameGetsItsOwnFileBack)
{
    const QByteArray oldest = consist("X", { { "SD40", "SD40" } });
    const QByteArray newer = consist("X", { { "U25B", "U25B" } });
    const QByteArray foo = consist("Foo", { { "U25B", "U25B" } });
    const QByteArray fooTwo = consist("Foo Two", { { "U25B", "U25B" }, { "Dash9", "Dash9" } });
    putSetAside(QStringLiteral("X.con"), oldest);
    putConsist(QStringLiteral("Foo.con"), foo);
    putConsist(QStringLiteral("Foo (2).con"), fooTwo);
    // Each load copies the newer X.con into the consists folder again and runs a check.
    for (int load = 1; load <= 3; ++load) {
        putConsist(QStringLiteral("X.con"), newer);
        runCheckup();
    }
    EXPECT_EQ(simulatorNames(SetAside), (QStringList { "Foo (2).con", "Foo.con", "X.con" }));
    // The set-aside X.con holds the newer bytes; the oldest was moved to EarlierCopies.
    EXPECT_EQ(simulatorBytes(SetAside + QStringLiteral("/X.con")), newer);
    EXPECT_EQ(simulatorNames(EarlierCopies), QStringList { "X.con" });
    EXPECT_EQ(simulatorBytes(EarlierCopies + QStringLiteral("/X.con")), oldest);

    // U25B's arrival makes every set-aside consist's stock present, so all of them can come back.
    putStock(QStringLiteral("U25B"), QStringLiteral("u25b.eng"));
    putSetAside(QStringLiteral("Y (3).con"), consist("Y", { { "Dash9", "Dash9" } }));
    // Hidden files like those a killed copy leaves; both must be gone after the run.
    putSimulatorFile(Consists + QStringLiteral("/.sorvane-copy-AbC123"));
    putSimulatorFile(SetAside + QStringLiteral("/.sorvane-copy-DeF456"));
    // A pipe named like a consist, which must stay in the set-aside folder.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(m_simulator.nativePath(SetAside + QStringLiteral("/Pipe.con"))), 0644), 0);

    EXPECT_EQ(runCheckup().outcome, CheckupPass::Outcome::Finished);

    // Y (3).con returns under its own name, not renamed to Y.con.
    EXPECT_EQ(simulatorNames(Consists), (QStringList { "Foo (2).con", "Foo.con", "X.con", "Y (3).con" }));
    EXPECT_EQ(simulatorBytes(Consists + QStringLiteral("/X.con")), newer);
    EXPECT_EQ(simulatorBytes(Consists + QStringLiteral("/Foo.con")), foo);
    EXPECT_EQ(simulatorBytes(Consists + QStringLiteral("/Foo (2).con")), fooTwo);
    EXPECT_EQ(simulatorNames(SetAside), QStringList());
    EXPECT_TRUE(simulatorHas(SetAside + QStringLiteral("/Pipe.con")));
    EXPECT_FALSE(simulatorHas(Consists + QStringLiteral("/Pipe.con")));
    // The earlier copy is untouched by bringing X.con back.
    EXPECT_EQ(simulatorBytes(EarlierCopies + QStringLiteral("/X.con")), oldest);
    EXPECT_TRUE(QDir(m_simulator.nativePath(Consists))
                    .entryList(QDir::Hidden | QDir::Files)
                    .filter(".sorvane")
                    .isEmpty());
    EXPECT_TRUE(QDir(m_simulator.nativePath(SetAside))
                    .entryList(QDir::Hidden | QDir::Files)
                    .filter(".sorvane")
                    .isEmpty());
}

} // namespace
