/*
 * Tests Shell's opening, help, copying and special-folder lookups against a temporary folder that
 * stands in as drive C. SetUp swaps the desktop opener for a lambda that records each target
 * handed to it and answers with m_openerTakes. Each table case sets that answer, calls Shell, and
 * then drains the recorded targets so the next case starts with none. Checks cover three things:
 * what reached the opener, whether the returned Opening reports success, and the target it names
 * for a message.
 */
#include "core/common/Shell.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Shell's opener and WinPath's drive mapping are process-wide, so this fixture sets both before
// each test and clears both after it.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this and reads m_openerTakes at call time, so a case can change the
        // opener's answer after SetUp.
        Shell::setOpener([this](const QString& target) {
            m_opened.push_back(target);
            return m_openerTakes;
        });
        // With c mapped here, every "C:\..." or "c:\..." case resolves inside m_dir; the cases mix
        // both letter cases against this one lowercase mapping.
        WinPath::mapDrive(u'c', m_dir.path());
    }
    void TearDown() override
    {
        // Clearing the opener matters because the lambda holds this, which dangles once the
        // fixture is destroyed; the drive mapping is reset so later tests do not resolve C: into a
        // deleted folder.
        Shell::setOpener({});
        WinPath::resetDriveMapping();
    }

    // Expected native paths are built with '/' so they compare equal to what the opener receives.
    QString native(const QString& relative) const { return m_dir.path() + '/' + relative; }

    void make(const QString& relative, const QByteArray& bytes = "x") const
    {
        // Parent folders are made first so a deep relative path can be written in one call; the
        // default content "x" is enough where only existence matters.
        QDir().mkpath(QFileInfo(native(relative)).path());
        QFile file(native(relative));
        // ASSERT_TRUE inside a void helper leaves only the helper, so the test goes on and fails
        // later at its own checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytesOf(const QString& relative) const
    {
        QFile file(native(relative));
        // An unreadable or missing file yields an empty array, which never equals the "new"
        // content the copy test expects.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the last call handed to the opener, and forget it.
    std::vector<QString> takeOpened() { return std::exchange(m_opened, {}); }

    // Declared before m_opened, so it is destroyed after it, and in every case only after TearDown
    // has run.
    QTemporaryDir m_dir;
    std::vector<QString> m_opened;
    // Whether the desktop's opener takes what it is handed.
    bool m_openerTakes = true;
};

// An opening answers whether it went and names its target as a message
// would, so that the user can open by hand what did not open.
TEST_F(ShellTest, OpenDocumentPassesAddressesAndMapsPaths)
{
    make("Sorvane/resources/Do_Not_Delete!/misc_info/routereporttemp.html");
    make("Sorvane/routes/route_info/USA1/Read Me.TXT");
    // opened is the exact list the opener must get, empty when Shell must not call it; went is the
    // expected Opening::opened; shown is the expected Opening::target.
    struct Case {
        QString target;
        std::vector<QString> opened;
        bool went = true;
        QString shown;
        bool openerTakes = true;
    };
    // A URL of any scheme, in either case, passes through unchanged. A Windows path spelled in the
    // wrong case, such as "c:\sorvane\ROUTES\...\read me.txt", reaches the opener as the real
    // "USA1/Read Me.TXT", while the message keeps the spelling as written. A missing file, a
    // relative name or an empty string never reaches the opener. A native path mixed with
    // backslashes is shown with '/' only. When the opener refuses, it was still called but went is
    // false.
    const Case cases[] = {
        { "http://www.example.com/support.htm", { "http://www.example.com/support.htm" }, true,
            "http://www.example.com/support.htm" },
        { "HTTPS://example.com/a?b=c", { "HTTPS://example.com/a?b=c" }, true, "HTTPS://example.com/a?b=c" },
        { "mailto:support@example.com", { "mailto:support@example.com" }, true,
            "mailto:support@example.com" },
        { R"(C:\Sorvane\resources\Do_Not_Delete!\misc_info\routereporttemp.html)",
            { native("Sorvane/resources/Do_Not_Delete!/misc_info/routereporttemp.html") }, true,
            R"(C:\Sorvane\resources\Do_Not_Delete!\misc_info\routereporttemp.html)" },
        { R"(c:\sorvane\ROUTES\route_info\usa1\read me.txt)",
            { native("Sorvane/routes/route_info/USA1/Read Me.TXT") }, true,
            R"(c:\sorvane\ROUTES\route_info\usa1\read me.txt)" },
        { native("Sorvane/routes"), { native("Sorvane/routes") }, true, native("Sorvane/routes") },
        { R"(C:\Sorvane\resources\Do_Not_Delete!\misc_info\temp.html)", {}, false,
            R"(C:\Sorvane\resources\Do_Not_Delete!\misc_info\temp.html)" },
        { native("Sorvane") + R"(\routes\route_info\USA1\Missing.txt)", {}, false,
            native("Sorvane/routes/route_info/USA1/Missing.txt") },
        { "readme.txt", {}, false, "readme.txt" },
        { "", {}, false, "" },
        { native("Sorvane") + R"(\routes\route_info\USA1\Read Me.TXT)",
            { native("Sorvane/routes/route_info/USA1/Read Me.TXT") }, false,
            native("Sorvane/routes/route_info/USA1/Read Me.TXT"), false },
        { "https://example.com/refused", { "https://example.com/refused" }, false,
            "https://example.com/refused", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        m_openerTakes = c.openerTakes;
        // m_openerTakes must be set before the call, because the lambda reads it during
        // OpenDocument.
        const Shell::Opening opening = Shell::OpenDocument(c.target);
        // takeOpened both checks and clears, so a leftover target cannot leak into the next case.
        EXPECT_EQ(takeOpened(), c.opened);
        EXPECT_EQ(opening.opened, c.went);
        EXPECT_EQ(opening.target, c.shown);
    }
}

TEST_F(ShellTest, ShowHelpOpensTheHtmlPageBesideTheHelpFile)
{
    // The page opened is the .html beside this .hlp file, and a failure names that page in Windows
    // form.
    const QString helpFile = R"(C:\Sorvane\resources\files\help.hlp)";
    make("Sorvane/resources/files/help.html");
    const QString page = native("Sorvane/resources/files/help.html");
    const QString shown = R"(C:\Sorvane\resources\files\help.html)";
    struct Case {
        QString command;
        std::vector<QString> opened;
        bool went = true;
        bool openerTakes = true;
    };
    const Case cases[] = {
        { "TOC", { page } },
        { "INDEX", { "file://" + page + "#index" } },
        { "FIND", { "file://" + page + "#search" } },
        { "toc", {} },
        { "Contents", {} },
        { "", {} },
        { "TOC", { page }, false, false },
        { "INDEX", { "file://" + page + "#index" }, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        m_openerTakes = c.openerTakes;
        const Shell::Opening opening = Shell::ShowHelp(helpFile, c.command);
        EXPECT_EQ(takeOpened(), c.opened);
        EXPECT_EQ(opening.opened, c.went);
        // Only failing cases name a target to compare.
        if (!c.went) {
            EXPECT_EQ(opening.target, shown);
        }
    }

    m_openerTakes = true;
    // Once the page is gone, TOC must fail without calling the opener and still name the
    // Windows-form page.
    QFile::remove(page);
    const Shell::Opening missing = Shell::ShowHelp(helpFile, "TOC");
    EXPECT_EQ(takeOpened(), std::vector<QString>());
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.target, shown);
}

TEST_F(ShellTest, CopyFileToFolderReplacesWithoutAQuestion)
{
    // The destination already holds "old", so the check below proves the copy overwrote it.
    make("Programs/Olvantis/Sorvane/Downloaded MSTS routes.lnk", "new");
    make("Desktop/Downloaded MSTS routes.lnk", "old");
    // Both paths are in Windows form, and "desktop" is lowercase; it must resolve case-blind to
    // the existing "Desktop" folder.
    Shell::CopyFileToFolder(R"(C:\Programs\Olvantis\Sorvane\Downloaded MSTS routes.lnk)", R"(C:\desktop)");
    EXPECT_EQ(bytesOf("Desktop/Downloaded MSTS routes.lnk"), "new");

    QFile::remove(native("Desktop/Downloaded MSTS routes.lnk"));
    // Native paths and a trailing '/' on the folder give the same result.
    Shell::CopyFileToFolder(
        native("Programs/Olvantis/Sorvane/Downloaded MSTS routes.lnk"), native("Desktop/"));
    EXPECT_EQ(bytesOf("Desktop/Downloaded MSTS routes.lnk"), "new");

    // A missing source or a missing destination folder must create nothing, not even the folder;
    // neither call's result is checked, only the disk.
    Shell::CopyFileToFolder(R"(C:\Programs\missing.lnk)", R"(C:\Desktop)");
    Shell::CopyFileToFolder(R"(C:\Programs\Olvantis\Sorvane\Downloaded MSTS routes.lnk)", R"(C:\Nowhere)");
    EXPECT_FALSE(QFile::exists(native("Desktop/missing.lnk")));
    EXPECT_FALSE(QFile::exists(native("Nowhere")));
}

TEST_F(ShellTest, GetSpecialFolderKnowsProgramsAndDesktop)
{
    // All three variables point into m_dir for the test, and their old values are restored at the
    // end; only EXPECT is used, so the restore is always reached.
    const QStringList variables = { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" };
    std::vector<QByteArray> saved;
    for (const QString& variable : variables) {
        saved.push_back(qgetenv(variable.toLatin1()));
    }
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", native("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", native("config").toLocal8Bit());

    struct Case {
        long csidl;
        QString folder;
    };
    // The desktop folder comes from HOME and the programs folder from XDG_DATA_HOME; every other
    // number, including negative ones, gives an empty string.
    const Case cases[] = {
        { Shell::CSIDL_PROGRAMS, native("data/applications") },
        { Shell::CSIDL_DESKTOPDIRECTORY, native("Desktop") },
        { 0, "" },
        { 5, "" },
        { 17, "" },
        { -1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csidl);
        EXPECT_EQ(Shell::GetSpecialFolder(c.csidl), c.folder);
    }

    for (qsizetype i = 0; i < variables.size(); ++i) {
        qputenv(variables[i].toLatin1(), saved[i]);
    }
}

} // namespace
