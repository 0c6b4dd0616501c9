/*
 * Checks StockFileList::write against a simulator folder. Each stock file is listed once, by its
 * path relative to its route, with template files first, and a second run appends only what is
 * new. The return value counts lines that could not be written, and those lines are written on the
 * next run.
 */
#include "support/LoaderTest.h"

#include "core/app/IndexStockFiles.h"
#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/TextEncoding.h"

namespace {

class IndexStockFilesTest : public LoaderTest {
protected:
    IndexStockFilesTest()
    {
        // write reads the simulator folder from the program state, so the state is pointed at the
        // fixture's folder before any test runs.
        ProgramState::current().TrainSimPath = simulator();
        EXPECT_TRUE(FileSystem::makePath(ProgramFolder::trainsFolder()));
    }

    // The lines, without the track files every stock route of the fixture has.
    QStringList lines() const
    {
        QStringList listed = TextEncoding::readFile(StockFileList::file())
                                 .value_or(QString())
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Track files are dropped so that the expectations show only the files each test puts.
        listed.removeIf([](const QString& line) { return line.endsWith(QStringLiteral(".trk")); });
        return listed;
    }

    QString line(const QString& tail) const { return simulator() + tail; }
};

TEST_F(IndexStockFilesTest, ListsEachRouteRelativeStockFileOnceTemplateFirst)
{
    put(simulator() + "\\TEMPLATE\\Shapes\\Signal.s", "template's");
    // This file has the same route-relative path as the template's signal, in other capitals, so
    // it is left out because the template's line comes first.
    put(simulator() + "\\ROUTES\\USA1\\SHAPES\\signal.S", "usa1's");
    // A file directly in TILES is not listed, nor is the one in WORLD below, while a file in a
    // TILES subfolder is.
    put(simulator() + "\\ROUTES\\USA1\\TILES\\-1.t", "terrain");
    put(simulator() + "\\ROUTES\\USA1\\TILES\\Sub\\kept.t", "below terrain");
    put(simulator() + "\\ROUTES\\USA1\\WORLD\\w.w", "world");
    put(simulator() + "\\ROUTES\\JAPAN2\\Global.dat", "japan2's");

    EXPECT_EQ(StockFileList::write(), 0);

    EXPECT_EQ(lines(),
        (QStringList {
            line("\\TEMPLATE\\shapes\\signal.s"),
            line("\\Routes\\USA1\\tiles\\sub\\kept.t"),
            line("\\Routes\\JAPAN2\\global.dat"),
        }));

    put(simulator() + "\\ROUTES\\USA2\\new.dat", "new");
    EXPECT_EQ(StockFileList::write(), 0);
    EXPECT_EQ(lines().size(), 4) << "a second run adds only what is new";
    EXPECT_EQ(lines().last(), line("\\Routes\\USA2\\new.dat"));
}

TEST_F(IndexStockFilesTest, ALineThatCannotBeWrittenIsCountedAndTriedAgainNextTime)
{
    put(simulator() + "\\TEMPLATE\\a.dat", "a");
    {
        // Every write from the first one on fails inside this scope, so the single line is counted
        // as unwritten.
        FileSystem::FailingOperation fault(
            FileSystem::Operation::Write, 1, FileSystem::FailingOperation::Repeat::FromThenOn);
        EXPECT_GT(StockFileList::write(), 0);
    }
    EXPECT_EQ(StockFileList::write(), 0);
    EXPECT_EQ(lines(), QStringList { line("\\TEMPLATE\\a.dat") });
}

} // namespace
