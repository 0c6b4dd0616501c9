// The report pages as a real browser reads them: headless Chromium loads each
// page from disk and hands back the DOM it built. Every section and name must
// be in it, and a name made of markup and script must stay text: no element
// of it in the DOM, nothing of it run.

#include "support/InstalledProgramTest.h"

#include "core/app/ProgramFolderTree.h"
#include "core/checkup/CheckupReport.h"
#include "core/common/ProgramState.h"
#include "core/manager/RoutesReport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Run, the scripts would leave "PWNED-RAN" and "IMG-RAN" in the page; as text
// the names hold only the pieces of those words.
const QByteArray ScriptName = "<script>document.write('PWNED'+'-RAN')</script>";
const QByteArray ImageName = "<img src=x onerror=\"document.body.append('IMG'+'-RAN')\">";

const QString MiscInfo = QStringLiteral("resources/Do_Not_Delete!/misc_info/");

class ReportPagesInBrowserTest : public InstalledProgramTest {
protected:
    void SetUp() override
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty())
            GTEST_SKIP()
                << "chromium is not installed (scripts/setup.sh installs it); the report pages were not "
                   "checked in a browser";
        ProgramFolderTree::createFolders();
    }

    // The DOM Chromium builds from the page, serialised. Beside its profile
    // Chromium writes into the home and its configuration and cache folders
    // (crash reports, a certificate store): those are the run's own too.
    QString domOf(const QString& relative) const
    {
        QTemporaryDir folder;
        const QString home = folder.filePath(QStringLiteral("home"));
        EXPECT_TRUE(QDir().mkpath(home));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        QProcess browser;
        browser.setProcessEnvironment(environment);
        browser.start(m_chromium,
            { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                QStringLiteral("--disable-background-networking"),
                QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                QStringLiteral("--no-first-run"),
                QStringLiteral("--user-data-dir=") + folder.filePath(QStringLiteral("profile")),
                QStringLiteral("--dump-dom"), QUrl::fromLocalFile(programFile(relative)).toString() });
        if (!browser.waitForFinished(60000)) {
            browser.kill();
            browser.waitForFinished();
            ADD_FAILURE() << "chromium did not finish with " << relative.toStdString();
            return {};
        }
        EXPECT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();
        return QString::fromUtf8(browser.readAllStandardOutput());
    }

    static void expectInertNames(const QString& dom, const char* page)
    {
        EXPECT_FALSE(dom.contains(QStringLiteral("PWNED-RAN"))) << page << ": a script ran";
        EXPECT_FALSE(dom.contains(QStringLiteral("IMG-RAN"))) << page << ": an image's error handler ran";
        EXPECT_FALSE(dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << page;
        EXPECT_FALSE(dom.contains(QStringLiteral("<img"), Qt::CaseInsensitive)) << page;
        EXPECT_TRUE(
            dom.contains(QStringLiteral("&lt;script&gt;document.write('PWNED'+'-RAN')&lt;/script&gt;")))
            << page << ": the name shows as text";
        EXPECT_TRUE(
            dom.contains(QStringLiteral("&lt;img src")) && dom.contains(QStringLiteral("'IMG'+'-RAN'")))
            << page;
    }

    // The page a redirect page refreshes to at once, read from the page as
    // written. The redirect page is never handed to the browser: what
    // Chromium dumps of it depends on how far it has followed the refresh
    // (under load, an empty document). The page it leads to is.
    QString refreshTargetOf(const QString& relative) const
    {
        static const QRegularExpression refresh(
            QStringLiteral("<META HTTP-EQUIV=\"Refresh\" content=\"0;URL=([^\"]+)\">"),
            QRegularExpression::CaseInsensitiveOption);
        const QString page = QString::fromLatin1(programBytes(relative).value_or(QByteArray()));
        const QString target = refresh.match(page).captured(1);
        EXPECT_FALSE(target.isEmpty()) << relative.toStdString() << " refreshes to no page:\n"
                                       << page.toStdString();
        return target;
    }

    QString m_chromium;
};

TEST_F(ReportPagesInBrowserTest, CheckupReportShowsEverySectionAndNameAsText)
{
    putProgramFile(MiscInfo + QStringLiteral("trains/finalreport.ini"),
        "[Problem Activities]\r\n=\r\nACT:Usa1][ \"" + ScriptName
            + "\"=run.act\r\nACT:Usa1][ \"Yard Work\"=yard.act\r\n"
              "[Problem Services]\r\n=\r\nSRV:Usa1][Freight1.srv Consist: Coal Drag.con=\r\n"
              "[Services-Activities]\r\n=\r\n"
              "[Problem Consists]\r\n=\r\nCON:"
            + ImageName
            + ".con=\r\nCON:Coal Drag.con (MISSING!)=\r\n"
              "[Missing Locomotives]\r\n=\r\nENG:Gp38.eng Folder: Gp38=none\r\nENG:Dash9.eng Folder: "
              "Dash9=dash9w\r\n"
              "[Missing Wagons]\r\n=\r\n");
    ASSERT_EQ(
        CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2")).outcome, CheckupReport::Outcome::Written);

    const QString report = refreshTargetOf(MiscInfo + QStringLiteral("temp.html"));
    EXPECT_EQ(report, "report.html");
    const QString dom = domOf(MiscInfo + report);
    for (const char* text : { "Sorvane Checkup Results for:", "Activities with problems:",
             "Services with problems:", "Consists with missing trains:", "Missing Locomotives:",
             "Missing Wagons:", "There are no missing wagons.", "Usa1", "Yard Work", "yard.act",
             "Freight1.srv", "needs the consist:", "Coal Drag.con", "(MISSING!)", "Gp38.eng", "Dash9.eng",
             "dash9w.", "Generated with Sorvane Version 1.1.2" })
        EXPECT_TRUE(dom.contains(QLatin1String(text))) << text;
    expectInertNames(dom, "report.html");
}

TEST_F(ReportPagesInBrowserTest, RoutesReportShowsEverySectionAndNameAsText)
{
    putProgramFile(MiscInfo + QStringLiteral("routereport.ini"),
        "[Added routes]\r\n=\r\nADD:Alpine.zip=\r\n[Manual install]\r\n=\r\nEXE:" + ImageName
            + ".zip=\r\n[Patch or other]\r\n=\r\n[Bad zips]\r\n=\r\nBAD:Broken.zip=\r\n[All "
              "installed]\r\n=\r\n");
    putIndex("[Alpine]\r\nName=" + ScriptName + "\r\n");
    ProgramState::current().RoutesReportWanted = true;
    // No desktop opener is installed here: the pages are written, the opening fails.
    ASSERT_EQ(RoutesReport::show(QStringLiteral("1.1.2")).outcome, RoutesReport::Outcome::NotOpened);

    const QString report = refreshTargetOf(MiscInfo + QStringLiteral("routereporttemp.html"));
    EXPECT_EQ(report, "routereport.html");
    const QString dom = domOf(MiscInfo + report);
    for (const char* text : { "Sorvane Routes Added Results for:", "Routes added:",
             "Manual installation required:", "Patch files and misc.:", "Corrupted zip files.:",
             "No patches or otherwise were found.", "Alpine.zip", "Broken.zip" })
        EXPECT_TRUE(dom.contains(QLatin1String(text))) << text;
    expectInertNames(dom, "routereport.html");
}

} // namespace
