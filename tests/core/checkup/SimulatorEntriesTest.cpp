/*
 * Tests the text readers used by the checkup. It covers how engine and wagon entries are pulled
 * out of consist or activity text and split into name, folder and file, and how a consist's train
 * name and an activity's name are read. It also checks that ResultsFile keeps names from files to
 * one key line each. Most tests run a table of input text against expected results in a loop,
 * attaching the input to each failure message.
 */
#include "core/checkup/AnalyzeConsists.h"
#include "core/checkup/ResultsFile.h"
#include "core/checkup/StockCheck.h"
#include "core/checkup/VerifyActivities.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Entries are read in the order written, whatever ends the lines, and
// however many stand on one line.
TEST(StockLineTest, EntriesInTheOrderWritten)
{
    // \r\n, \r and \n all end lines, the keyword matches in any case, and WagonData nested inside
    // "Wagon ( )" still counts; "Name ( x )" adds nothing.
    EXPECT_EQ(Stock::entriesOf(QStringLiteral(
                  "Train (\r\n\t  EngineData ( A a )  \r\nName ( x )\rwagondata ( B b )\n"
                  "\tWagonData ( C c ) EngineData ( D d )\nWagonData(E e) Wagon ( WagonData ( F f ) )")),
        (QList<StockValue> { { StockType::Engine, "A a" }, { StockType::Wagon, "B b" },
            { StockType::Wagon, "C c" }, { StockType::Engine, "D d" }, { StockType::Wagon, "E e" },
            { StockType::Wagon, "F f" } }));
    // Text with no entries gives an empty list, not an absent value.
    EXPECT_EQ(Stock::entriesOf(QStringLiteral("Name ( x )\r\n")), QList<StockValue>());
}

// How a consist or activity text's first engine or wagon entry is read and
// split.
TEST(StockLineTest, EntryValuesAndWhatTheyName)
{
    // A sentinel compared by pointer: a case whose value is this pointer expects entriesOf to
    // return no list at all.
    const char* const unreadable = "<unreadable>";
    // An entry value of over a thousand characters, which is expected to be refused as unreadable.
    const QByteArray overlong = "EngineData ( " + QByteArray(1100, 'a') + " Folder )";
    const struct {
        const char* line;
        StockType type;
        const char* value; // nullptr: no entry of the kind; unreadable: the text cannot be read
        const char* name;
        const char* folder;
        const char* file;
    } cases[] = {
        { "EngineData ( AcelaPowerCar1 Acela )", StockType::Engine, "AcelaPowerCar1 Acela", "AcelaPowerCar1",
            "acela", "acelapowercar1.eng" },
        { "EngineData ( \"Dash 9\" Dash9 )", StockType::Engine, "\"Dash 9\" Dash9", "Dash 9", "dash9",
            "dash 9.eng" },
        { "EngineData ( GP38 \"GP38 Folder\" )", StockType::Engine, "GP38 \"GP38 Folder\"", "GP38",
            "gp38 folder", "gp38.eng" },
        { "EngineData ( \"A\" \"B C\" )", StockType::Engine, "\"A\" \"B C\"", "A", "b c", "a.eng" },
        { "EngineData ( Dash9 Dash9 ))", StockType::Engine, "Dash9 Dash9", "Dash9", "dash9", "dash9.eng" },
        { "EngineData ( Dash9 Dash9 )\tmore", StockType::Engine, "Dash9 Dash9", "Dash9", "dash9",
            "dash9.eng" },
        { "ENGINEDATA ( Dash9 Dash9 )", StockType::Engine, "Dash9 Dash9", "Dash9", "dash9", "dash9.eng" },
        { "WagonData ( Hopper Freight )", StockType::Wagon, "Hopper Freight", "Hopper", "freight",
            "hopper.wag" },
        { "WagonData ( Hopper Freight )", StockType::Engine, nullptr, nullptr, nullptr, nullptr },
        // An entry on one line with what holds it ends at its own ")".
        { "Engine ( UiD ( 0 ) EngineData ( AcelaPowerCar1 Acela ) )", StockType::Engine,
            "AcelaPowerCar1 Acela", "AcelaPowerCar1", "acela", "acelapowercar1.eng" },
        { "EngineData( Gone Gone )", StockType::Engine, "Gone Gone", "Gone", "gone", "gone.eng" },
        { "EngineData (\r\n\tDash9\r\n\tDash9\r\n)", StockType::Engine, "Dash9   Dash9", "Dash9", "dash9",
            "dash9.eng" },
        { "EngineData ( \"Trip (short)\" Folder )", StockType::Engine, "\"Trip (short)\" Folder",
            "Trip (short)", "folder", "trip (short).eng" },
        { "MyEngineData ( A a ) EngineData ( B b )", StockType::Engine, "B b", "B", "b", "b.eng" },
        // What the simulator skips is not judged.
        { "Skip ( EngineData ( Gone Gone ) ) EngineData ( A a )", StockType::Engine, "A a", "A", "a",
            "a.eng" },
        { "Comment ( \"x)\" Engine ( EngineData ( Gone Gone ) ) )", StockType::Engine, nullptr, nullptr,
            nullptr, nullptr },
        // A name without a folder, or no name at all, names no piece there is.
        { "EngineData ( Dash9 )", StockType::Engine, "Dash9", "Dash9", "", "dash9.eng" },
        { "EngineData ( \"Dash 9\" )", StockType::Engine, "\"Dash 9\"", "Dash 9", "", "dash 9.eng" },
        { "EngineData ( )", StockType::Engine, "", "", "", ".eng" },
        // Without an end nothing of the text is taken.
        { "EngineData (", StockType::Engine, unreadable, nullptr, nullptr, nullptr },
        { "EngineData ( \"Dash9 x )", StockType::Engine, unreadable, nullptr, nullptr, nullptr },
        { "EngineData ( A a ) Skip ( EngineData ( B b )", StockType::Engine, unreadable, nullptr, nullptr,
            nullptr },
        { overlong.constData(), StockType::Engine, unreadable, nullptr, nullptr, nullptr },
    };
    // For each case, read every entry, take the first one of the asked type, compare its raw
    // value, then split it with that kind's rules.
    for (const auto& c : cases) {
        const StockKind& kind = Stock::kindOf(c.type);
        const std::optional<QList<StockValue>> entries = Stock::entriesOf(QString::fromLatin1(c.line));
        // Only the unreadable sentinel expects no list; nullptr or a real string expects one.
        ASSERT_EQ(entries.has_value(), c.value != unreadable) << c.line;
        if (!entries)
            continue;
        // The first entry of the case's type is taken, so a wagon entry asked for as an engine
        // finds nothing.
        const auto first = std::find_if(entries->cbegin(), entries->cend(),
            [&c](const StockValue& entry) { return entry.type == c.type; });
        ASSERT_EQ(first != entries->cend(), c.value != nullptr) << c.line;
        if (first == entries->cend())
            continue;
        // In the multi-line case, the \r, \n and \t between the two words each became a blank,
        // which gives the three blanks of "Dash9   Dash9".
        EXPECT_EQ(first->value, QString::fromLatin1(c.value)) << c.line;
        // For example, GP38 "GP38 Folder" splits into name GP38, folder "gp38 folder" and file
        // "gp38.eng": the folder and file are lower-cased, and the file takes the kind's
        // extension.
        const StockEntry entry = Stock::split(first->value, kind);
        EXPECT_EQ(entry.name, QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(entry.folder, QString::fromLatin1(c.folder)) << c.line;
        EXPECT_EQ(entry.file, QString::fromLatin1(c.file)) << c.line;
    }
}

// The expected name comes from the last TrainCfg, lower-cased, with its quotes and any trailing
// comment removed.
TEST(ConsistTrainNameTest, LastTrainCfgEntryWithoutQuotesAndComment)
{
    const struct {
        const char* text;
        const char* trainName;
    } cases[] = {
        { "Train (\r\n\tTrainCfg ( \"Acela Express\" comment(individual consist name usually same name as "
          "this "
          "file)\r\n",
            "acela express" },
        { "TrainCfg ( \"First\"\r\nTrainCfg ( \"Second\"\r\n", "second" },
        { "traincfg ( \"lower\"\r\n", "lower" },
        { "TrainCfg( \"NoBlank\"\r\n", "" },
        { "TrainCfg ( \"X\" COMMENT(individual consist name usually same name as this file)\r\n", "x" },
        { "TrainCfg ( \"Tabbed\"\t\r\n", "tabbed" },
        { "TrainCfg ( \"Last\"", "last" },
        { "TrainCfg ( \"Unix\"\nName ( \"Unix\" )\n", "unix" },
        { "Train (\r\n)\r\n", "" },
        // The first token is the name, whatever follows it on its line.
        { "Train ( TrainCfg ( \"One Line\" Name ( \"One Line\" ) Engine ( EngineData ( A a ) ) ) )",
            "one line" },
        { "TrainCfg ( Word) Name ( x )", "word" },
        { "TrainCfg (\r\n\t\"Next Line\"\r\n", "next line" },
        { "TrainCfg ( ) Name ( x )", "" },
    };
    // Worked case: two TrainCfg lines, "First" then "Second", give "second". "TrainCfg(" with no
    // blank before the bracket gives an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(ReadConsistTrainCfg(QString::fromLatin1(c.text)), QString::fromLatin1(c.trainName))
            << c.text;
}

// The name keeps its quotes. An empty quoted name is passed over for the next Name line, and the
// name ends at its first ")", as "Trip (short" shows.
TEST(ActivityNameTest, FirstNonEmptyNameInQuotes)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        { "Name ( \"Morning Run\" )", "\"Morning Run\"" },
        { "Name ( \"\" )\r\nName ( Later )", "\"Later\"" },
        { "Name ( \"Trip (short)\" )", "\"Trip (short\"" },
        { "Name ( )", "\"\"" },
        { "Tr_Activity ( )", "unknown" },
        { "", "" },
    };
    // A Name with no value gives a pair of quotes, text with no Name gives "unknown", and empty
    // text gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(Activity::nameIn(QString::fromLatin1(c.text)), QString::fromLatin1(c.name)) << c.text;
}

// A name from a file can neither end its key early, nor add or hide a line.
TEST(ResultsFileTest, NamesFromFilesStayOneKeyLineEach)
{
    // createSections writes the six section headers, each with a "=" line, before any entry is
    // added.
    ResultsFile results;
    results.createSections();
    // The activity name holds a quote, "=", CR, LF and a section header. In the expected bytes,
    // "=" became "-", CR and LF became two blanks, route usa1 became Usa1, and the value's newline
    // became a blank.
    results.write(ResultsFile::ProblemActivities,
        ResultKeys::problemActivity(QStringLiteral("usa1"), QStringLiteral("\"A=B\r\n[Missing Wagons]\"")),
        QStringLiteral("run\n.act"));
    // A leading "[" and an embedded NUL: the expected key starts with "(" and has a blank where
    // the NUL was, so it can pass neither for a header nor for an end of text.
    results.write(ResultsFile::ProblemConsists, QStringLiteral("[x]\0y.con"));
    EXPECT_EQ(results.toBytes(),
        "[Problem Activities]\r\n=\r\nACT:Usa1][ \"A-B  [Missing Wagons]\"=run .act\r\n"
        "[Problem Services]\r\n=\r\n[Services-Activities]\r\n=\r\n"
        "[Problem Consists]\r\n=\r\n(x] y.con=\r\n"
        "[Missing Locomotives]\r\n=\r\n[Missing Wagons]\r\n=\r\n");
}

} // namespace
