#include "core/checkup/AnalyzeConsists.h"
#include "core/checkup/ResultsFile.h"
#include "core/checkup/StockCheck.h"
#include "core/checkup/VerifyActivities.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Hand-edited files end their lines with CR or LF alone: each entry is a line.
TEST(StockLineTest, LinesNamingStockEndAtCrLfCrOrLoneLf)
{
    EXPECT_EQ(
        Stock::linesOf(QStringLiteral("Train (\r\n\t  EngineData ( A a )  \r\nName ( x )\rwagondata ( B b )\n"
                                      "\tWagonData ( C c ) EngineData ( D d )\nWagonData ( E e )")),
        (QStringList { "\t  EngineData ( A a )", "wagondata ( B b )",
            "\tWagonData ( C c ) EngineData ( D d )", "WagonData ( E e )" }));
    EXPECT_EQ(Stock::linesOf(QStringLiteral("Name ( x )\r\n")), QStringList());
}

// How a consist or activity line's engine or wagon entry is read and split.
TEST(StockLineTest, EntryValuesAndWhatTheyName)
{
    const struct {
        const char* line;
        StockType type;
        const char* value; // nullptr: no entry of the kind
        const char* name; // nullptr: the value names no folder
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
        { "EngineData ( Dash9 )", StockType::Engine, "Dash9", nullptr, nullptr, nullptr },
        { "EngineData (", StockType::Engine, "", nullptr, nullptr, nullptr },
        { "EngineData ( \"Dash9 x )", StockType::Engine, "\"Dash9 x", nullptr, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        const StockKind& kind = Stock::kindOf(c.type);
        const std::optional<QString> value = Stock::valueOn(QString::fromLatin1(c.line), kind);
        ASSERT_EQ(value.has_value(), c.value != nullptr) << c.line;
        if (!value)
            continue;
        EXPECT_EQ(*value, QString::fromLatin1(c.value)) << c.line;
        const std::optional<StockEntry> entry = Stock::split(*value, kind);
        ASSERT_EQ(entry.has_value(), c.name != nullptr) << c.line;
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(entry->folder, QString::fromLatin1(c.folder)) << c.line;
        EXPECT_EQ(entry->file, QString::fromLatin1(c.file)) << c.line;
    }
}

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
        { "TrainCfg ( \"X\" COMMENT(individual consist name usually same name as this file)\r\n",
            "x comment(individual consist name usually same name as this file)" },
        { "TrainCfg ( \"Tabbed\"\t\r\n", "tabbed\t" },
        { "TrainCfg ( \"Last\"", "last" },
        { "TrainCfg ( \"Unix\"\nName ( \"Unix\" )\n", "unix" },
        { "Train (\r\n)\r\n", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadConsistTrainCfg(QString::fromLatin1(c.text)), QString::fromLatin1(c.trainName))
            << c.text;
}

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
    for (const auto& c : cases)
        EXPECT_EQ(Activity::nameIn(QString::fromLatin1(c.text)), QString::fromLatin1(c.name)) << c.text;
}

// A name from a file can neither end its key early, nor add or hide a line.
TEST(ResultsFileTest, NamesFromFilesStayOneKeyLineEach)
{
    ResultsFile results;
    results.createSections();
    results.write(ResultsFile::ProblemActivities,
        ResultKeys::problemActivity(QStringLiteral("usa1"), QStringLiteral("\"A=B\r\n[Missing Wagons]\"")),
        QStringLiteral("run\n.act"));
    results.write(ResultsFile::ProblemConsists, QStringLiteral("[x]\0y.con"));
    EXPECT_EQ(results.toBytes(),
        "[Problem Activities]\r\n=\r\nACT:Usa1][ \"A-B  [Missing Wagons]\"=run .act\r\n"
        "[Problem Services]\r\n=\r\n[Services-Activities]\r\n=\r\n"
        "[Problem Consists]\r\n=\r\n(x] y.con=\r\n"
        "[Missing Locomotives]\r\n=\r\n[Missing Wagons]\r\n=\r\n");
}

} // namespace
