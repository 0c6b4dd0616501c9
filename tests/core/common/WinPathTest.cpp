/*
 * Tests WinPath's mapping between Windows-style and native paths, and its text helpers. The
 * fixture maps drive C to a temporary folder. toNative resolves each component case-blind against
 * folder listings it caches. The tests check that writes made through FileSystem, and changes made
 * by other programs, keep those lookups true. Drives can also come from a prefix's dosdevices
 * links. There, a mapDrive call beats setWinePrefix, which beats the WINEPREFIX variable.
 * fromNative goes the other way, choosing the drive whose folder holds the path.
 */
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace {

class WinPathTest : public ::testing::Test {
protected:
    void SetUp() override { WinPath::mapDrive(u'C', m_temp.path()); }

    // Gives the native path a Windows path should resolve to, spelled as on disk.
    QString onDisk(const QString& relative) const { return m_temp.nativePath(relative); }

    TempFolder m_temp;
};

TEST_F(WinPathTest, ResolvesEachComponentCaseBlindAndKeepsMissingOnesAsWritten)
{
    m_temp.createFolder("ROUTES/USA1/TEXTURES");
    struct Case {
        QString written;
        QString expected; // relative to the drive's folder
    };
    const Case cases[] = {
        { "C:\\Routes\\usa1\\Textures", "ROUTES/USA1/TEXTURES" },
        { "c:/routes/USA1/textures/", "ROUTES/USA1/TEXTURES" },
        { "C:\\Routes\\usa1\\New\\Sub", "ROUTES/USA1/New/Sub" },
        { "C:\\Routes\\Missing\\usa1", "ROUTES/Missing/usa1" },
        { "C:\\Routes\\.\\usa1\\..\\USA1\\\\textures", "ROUTES/USA1/TEXTURES" },
        { "C:\\..\\..\\routes", "ROUTES" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinPath::toNative(c.written), onDisk(c.expected)) << c.written.toStdString();
    // A bare drive, with or without its backslash, maps to the drive's folder itself.
    EXPECT_EQ(WinPath::toNative("C:"), m_temp.path());
    EXPECT_EQ(WinPath::toNative("C:\\"), m_temp.path());
}

TEST_F(WinPathTest, NativeAbsolutePathsAreResolvedCaseBlindToo)
{
    m_temp.createFolder("ROUTES/USA1");
    EXPECT_EQ(WinPath::toNative(m_temp.path() + "/routes/Usa1/x.trk"), onDisk("ROUTES/USA1/x.trk"));
    // A native path written with backslashes is still taken as absolute and folded.
    EXPECT_EQ(WinPath::toNative(QString(m_temp.path()).replace('/', '\\') + "\\Routes"), onDisk("ROUTES"));
    EXPECT_TRUE(WinPath::isAbsolute("/home"));
}

TEST_F(WinPathTest, UnmappablePathsGiveNothing)
{
    // The prefix points at a missing folder, so drives other than the mapped C give nothing.
    WinPath::setWinePrefix(m_temp.nativePath("no-prefix"));
    // Empty strings, relative paths, drive-relative "C:Routes", UNC shares and the unmapped D: all
    // give an empty path.
    for (const QString path :
        { "", "Routes\\usa1", "C:Routes", "\\\\server\\share\\x", "//server/share", "D:\\x" })
        EXPECT_TRUE(WinPath::toNative(path).isEmpty()) << path.toStdString();
    for (const QString path : { "", "Routes\\usa1", "C:Routes", "\\\\server\\share" })
        EXPECT_FALSE(WinPath::isAbsolute(path)) << path.toStdString();
}

TEST_F(WinPathTest, AmongCaseVariantsAnExactNameWinsElseTheFirstInSortedOrder)
{
    for (const char* name : { "foo", "Foo", "FOO" })
        m_temp.createFolder(name);
    // An exact match wins over the other case variants.
    EXPECT_EQ(WinPath::toNative("C:\\Foo"), onDisk("Foo"));
    // With no exact match, "FOO" wins because lessCaseBlind sorts upper case first among equal
    // folds.
    EXPECT_EQ(WinPath::toNative("C:\\fOo"), onDisk("FOO"));

    // Removing the winner through the layer hands the fold to the next one.
    ASSERT_TRUE(FileSystem::removeEmptyFolder("C:\\FOO"));
    EXPECT_EQ(WinPath::toNative("C:\\fOo"), onDisk("Foo"));
}

TEST_F(WinPathTest, OwnWritesKeepTheCacheTrue)
{
    m_temp.createFolder("ROUTES/USA1");
    // The lookup for the missing "New" makes the layer list USA1, so the later steps test that
    // this cached listing is updated.
    ASSERT_EQ(WinPath::toNative("C:\\Routes\\usa1\\New"), onDisk("ROUTES/USA1/New")); // caches USA1's listing

    ASSERT_TRUE(FileSystem::makePath("C:\\Routes\\usa1\\New\\Deeper"));
    EXPECT_TRUE(QFile::exists(onDisk("ROUTES/USA1/New/Deeper")));
    // The folder made through FileSystem must show up in the cache under its own spelling "New".
    EXPECT_EQ(WinPath::toNative("C:\\routes\\USA1\\NEW\\deeper"), onDisk("ROUTES/USA1/New/Deeper"));

    ASSERT_TRUE(FileSystem::rename("C:\\routes\\usa1\\new", "C:\\routes\\usa1\\Other"));
    EXPECT_EQ(WinPath::toNative("C:\\routes\\usa1\\OTHER\\DEEPER"), onDisk("ROUTES/USA1/Other/Deeper"));
    // After the rename, "NEW" no longer exists, so it is kept as written rather than found.
    EXPECT_EQ(WinPath::toNative("C:\\routes\\usa1\\NEW"), onDisk("ROUTES/USA1/NEW"));

    ASSERT_TRUE(FileSystem::writeFile("C:\\routes\\usa1\\other\\deeper\\A.txt", "a"));
    ASSERT_TRUE(FileSystem::removeFile("C:\\routes\\usa1\\other\\deeper\\a.TXT"));
    ASSERT_TRUE(FileSystem::writeFile("C:\\routes\\usa1\\other\\deeper\\a.txt", "b"));
    // After the file is removed and written again under a new case, the lookup finds "a.txt"; the
    // removed "A.txt" must not linger.
    EXPECT_EQ(WinPath::toNative("C:\\routes\\usa1\\other\\deeper\\A.TXT"),
        onDisk("ROUTES/USA1/Other/Deeper/a.txt"));
}

TEST_F(WinPathTest, ChangesByOtherProgramsAreSeenAtOnce)
{
    m_temp.createFolder("SAVES");
    // Each round changes the folder right after the lookup, within the same
    // tick of the clock that stamps the folder.
    for (int round = 0; round < 20; ++round) {
        const QString written = QString("C:\\saves\\save%1.sav").arg(round);
        // On the first lookup the file does not exist yet, so the lowercase spelling comes back as
        // written.
        ASSERT_EQ(WinPath::toNative(written), onDisk(QString("SAVES/save%1.sav").arg(round)));
        // The file is created directly, not through the layer, which is how another program's
        // change looks.
        m_temp.createFile(QString("SAVES/SAVE%1.SAV").arg(round));
        EXPECT_EQ(WinPath::toNative(written), onDisk(QString("SAVES/SAVE%1.SAV").arg(round)));
    }

    // Our own write into the folder must not hide what the other program
    // did just before it.
    m_temp.createFile("SAVES/keep.txt");
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(WinPath::toNative(QString("C:\\saves\\new%1").arg(round)),
            onDisk(QString("SAVES/new%1").arg(round)));
        m_temp.createFile(QString("SAVES/NEW%1").arg(round));
        ASSERT_TRUE(FileSystem::writeFile("C:\\SAVES\\keep.txt", "x"));
        EXPECT_EQ(WinPath::toNative(QString("C:\\saves\\new%1").arg(round)),
            onDisk(QString("SAVES/NEW%1").arg(round)));
    }

    // Swapping the file for a new case variant outside the layer must change the spelling found.
    ASSERT_TRUE(QFile::remove(onDisk("SAVES/SAVE0.SAV")));
    m_temp.createFile("SAVES/Save0.sav");
    EXPECT_EQ(WinPath::toNative("C:\\saves\\SAVE0.sav"), onDisk("SAVES/Save0.sav"));
}

TEST_F(WinPathTest, DrivesComeFromTheWinePrefix)
{
    TempFolder other; // resets the mapping made by SetUp
    other.createFolder("wine/drive_c/windows");
    other.createFolder("wine/dosdevices");
    // dosdevices links define the drives: c: goes to drive_c, and z: goes to the root.
    ASSERT_TRUE(QFile::link("../drive_c", other.nativePath("wine/dosdevices/c:")));
    ASSERT_TRUE(QFile::link("/", other.nativePath("wine/dosdevices/z:")));

    const std::optional<QByteArray> saved
        = qEnvironmentVariableIsSet("WINEPREFIX") ? std::optional(qgetenv("WINEPREFIX")) : std::nullopt;
    qputenv("WINEPREFIX", other.nativePath("wine").toLocal8Bit());
    // Resetting the mapping makes the next lookup read WINEPREFIX, which was just set.
    WinPath::resetDriveMapping();
    // "Windows" finds the lowercase "windows" folder; the missing "System32" keeps its written
    // case.
    EXPECT_EQ(WinPath::toNative("C:\\Windows\\System32"), other.nativePath("wine/drive_c/windows/System32"));
    EXPECT_EQ(WinPath::toNative("z:\\"), "/");
    EXPECT_TRUE(WinPath::toNative("D:\\x").isEmpty());

    // An explicit prefix beats the environment, an explicit mapping beats both.
    WinPath::setWinePrefix(other.nativePath("nowhere"));
    EXPECT_TRUE(WinPath::toNative("C:\\Windows").isEmpty());
    WinPath::mapDrive(u'c', other.path());
    // With C mapped again, the same Windows path resolves, showing that the mapping beats the
    // prefix.
    EXPECT_EQ(WinPath::toNative("C:\\wine"), other.nativePath("wine"));

    if (saved)
        qputenv("WINEPREFIX", *saved);
    else
        qunsetenv("WINEPREFIX");
}

TEST(WinPathFromNative, FoldersInsideADriveTakeTheNearestDrivesWindowsForm)
{
    TempFolder other;
    other.createFolder("wine/drive_c/Program Files/Train Simulator");
    other.createFolder("wine/dosdevices");
    other.createFolder("elsewhere");
    ASSERT_TRUE(QFile::link("../drive_c", other.nativePath("wine/dosdevices/c:")));
    ASSERT_TRUE(QFile::link("/", other.nativePath("wine/dosdevices/z:")));
    // "programs" is a link into drive_c, so a path through it must still map to C:.
    ASSERT_TRUE(QFile::link(other.nativePath("wine/drive_c/Program Files"), other.nativePath("programs")));
    WinPath::setWinePrefix(other.nativePath("wine"));

    const QString outside = other.nativePath("elsewhere");
    const struct {
        QString native;
        QString windows;
    } cases[] = {
        { other.nativePath("wine/drive_c/Program Files/Train Simulator"),
            "C:\\Program Files\\Train Simulator" },
        { other.nativePath("wine/dosdevices/c:/Program Files"), "C:\\Program Files" },
        { other.nativePath("programs/Train Simulator/"), "C:\\Program Files\\Train Simulator" },
        { other.nativePath("wine/drive_c"), "C:\\" },
        { outside, "Z:" + QString(outside).replace('/', '\\') },
        { "", "" },
        { "C:\\Games", "C:\\Games" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinPath::fromNative(c.native), c.windows) << c.native.toStdString();

    WinPath::setWinePrefix(other.nativePath("nowhere"));
    WinPath::mapDrive(u'd', other.nativePath("wine/drive_c"));
    // With only D: mapped and no prefix, a path under no drive's folder is returned as it was
    // given.
    EXPECT_EQ(WinPath::fromNative(outside), outside) << "outside every drive it stays native";
}

TEST(WinPathSimulator, CodeSpellingsReachTheMixedCaseInstall)
{
    TempFolder temp;
    SimulatorFixture simulator(temp);
    for (const QString& route : SimulatorFixture::stockRoutes()) {
        // Route names in their code spelling must reach the mixed-case files the simulator fixture
        // installs.
        const QString trk = simulator.path() + "\\Routes\\" + route + "\\" + route + ".trk";
        EXPECT_TRUE(FileSystem::isFile(trk)) << trk.toStdString();
    }
    EXPECT_EQ(
        WinPath::toNative(simulator.path() + "\\Trains\\TrainSet"), simulator.nativePath("TRAINS/TRAINSET"));
}

TEST(WinPathSafeJoin, RefusesNamesThatLeaveTheFolder)
{
    // Refused names: empty; anything absolute or with a drive, anywhere in the name; any "..",
    // even one that stays inside like "a/../b"; a name that is only "."; and control characters
    // such as NUL, tab and 0x1F.
    const QString refused[] = {
        "",
        "/etc/passwd",
        "\\Windows",
        "\\\\server\\share",
        "C:\\x",
        "c:x",
        "routes\\d:\\x",
        "..",
        "a\\..\\..\\x",
        "a/../b",
        ".",
        "./",
        QString("a") + QChar(0) + "b",
        "a\tb",
        QString("a\\") + QChar(0x1f),
    };
    for (const QString& name : refused)
        EXPECT_EQ(WinPath::safeJoin("C:\\lib", name), std::nullopt) << name.toStdString();
}

TEST(WinPathSafeJoin, JoinsWithBackslashesInsideTheFolder)
{
    struct Case {
        QString folder;
        QString name;
        QString expected;
    };
    // '/' and doubled separators become one backslash, "." and a trailing separator drop out, and
    // the folder's own trailing backslash is not doubled. The folder itself is not converted, as
    // "/srv/lib\name..txt" shows. Dots inside a name are allowed.
    const Case cases[] = {
        { "C:\\lib", "Routes\\x.trk", "C:\\lib\\Routes\\x.trk" },
        { "C:\\lib\\", "a//b/./c", "C:\\lib\\a\\b\\c" },
        { "/srv/lib", "./name..txt", "/srv/lib\\name..txt" },
        { "C:\\lib", "Routes\\", "C:\\lib\\Routes" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinPath::safeJoin(c.folder, c.name), c.expected) << c.name.toStdString();
}

TEST(WinPathText, HelpersTreatBothSeparatorsAlike)
{
    // components drops "." and empty parts but keeps ".."; resolvedComponents applies "..".
    EXPECT_EQ(WinPath::components("C:\\a/./b\\..\\c\\"), QStringList({ "a", "b", "..", "c" }));
    EXPECT_EQ(WinPath::components("/tmp//x"), QStringList({ "tmp", "x" }));
    EXPECT_EQ(WinPath::resolvedComponents("C:\\a/./b\\..\\c\\"), QStringList({ "a", "c" }));
    EXPECT_EQ(WinPath::resolvedComponents("C:\\Program Files\\..\\..\\Games"), QStringList({ "Games" }))
        << "at the root \"..\" stays at the root";
    EXPECT_EQ(WinPath::fileName("C:\\a/b.txt"), "b.txt");
    // parentOf keeps the separators as written, and the parent of a top-level entry is the bare
    // drive.
    EXPECT_EQ(WinPath::parentOf("C:\\a/b\\c.txt"), "C:\\a/b");
    EXPECT_EQ(WinPath::parentOf("C:\\a"), "C:");
    EXPECT_EQ(WinPath::join("C:\\a\\", "\\b"), "C:\\a\\b");
    EXPECT_EQ(WinPath::join("C:\\a", "b"), "C:\\a\\b");
}

// A message names a path in one form, whatever separators composed it.
TEST(WinPathText, DisplayFormUsesOneSeparator)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        { "/home/u/Sorvane\\routes\\route_info\\X", "/home/u/Sorvane/routes/route_info/X" },
        { "/home/u/Sorvane/routes", "/home/u/Sorvane/routes" },
        { "C:\\Train Simulator/ROUTES/Sorvn-route", "C:\\Train Simulator\\ROUTES\\Sorvn-route" },
        { "c:/", "c:\\" },
        { "https://example.com/a/b", "https://example.com/a/b" },
        { "route_info\\X", "route_info\\X" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinPath::forDisplay(c.path), c.shown) << c.path;
}

TEST(WinPathText, CaseBlindOrderPutsEqualFoldsTogetherUpperCaseFirst)
{
    QStringList names { "routes", "route_info", "Routes", "ROUTES", "b" };
    std::sort(names.begin(), names.end(), WinPath::lessCaseBlind);
    // Names are folded to upper case first. "ROUTES" sorts before "ROUTE_INFO" because 'S' (0x53)
    // is below '_' (0x5F). Equal folds are then ordered upper case first.
    EXPECT_EQ(names, QStringList({ "b", "ROUTES", "Routes", "routes", "route_info" }));
}

// Beyond ASCII each UTF-16 unit folds on its own and the folds compare unit
// by unit: a character above U+FFFF (a surrogate pair) comes before U+E000.
TEST(WinPathText, CaseBlindOrderFoldsEveryUnitOnItsOwn)
{
    const QString astral = QString::fromUcs4(U"\U00010400");
    QStringList names { QString::fromUtf8("\u00e9b"), QString(QChar(0xE000)), astral, "z",
        QString::fromUtf8("\u00c9A"), QString::fromUtf8("\u00e9a"), "Z" };
    std::sort(names.begin(), names.end(), WinPath::lessCaseBlind);
    // Each name folds to a leading unit: "Z"/"z" give 0x5A and "ÉA"/"éa"/"éb" give 0xC9. The
    // astral name gives its high surrogate 0xD801, and U+E000 stays 0xE000. That gives this order,
    // with "ÉA" before "éa" by case.
    EXPECT_EQ(names,
        QStringList({ "Z", "z", QString::fromUtf8("\u00c9A"), QString::fromUtf8("\u00e9a"),
            QString::fromUtf8("\u00e9b"), astral, QString(QChar(0xE000)) }));
    // foldCase turns é into É and leaves '_' and digits as they are.
    EXPECT_EQ(WinPath::foldCase(QString::fromUtf8("r\u00e9seau_1")), QString::fromUtf8("R\u00c9SEAU_1"));
}

} // namespace
