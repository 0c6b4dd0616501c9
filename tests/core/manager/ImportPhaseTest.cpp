/*
 * Implements the shared fixture for the import phase tests. Construction creates the program
 * folders and saves a fresh route report. The helpers stage downloads, list folder entries, unpack
 * zips and render the expected route report.
 */
#include "ImportPhaseTest.h"

#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "core/manager/RouteReport.h"
#include "support/ZipBuilder.h"
#include "support/ZipContents.h"

#include <QDir>

ImportPhaseTest::ImportPhaseTest()
{
    ProgramFolderTree::createFolders();
    // The report path is stored in ProgramState first, and the fresh report is then saved to that
    // same path.
    ProgramState::current().RouteReportIni = RouteReport::file();
    EXPECT_TRUE(RouteReport::fresh().saveTo(ProgramState::current().RouteReportIni));
}

void ImportPhaseTest::putDownload(const QString& name, const QByteArray& bytes) const
{
    if (!ZipBuilder::write(programFile(QStringLiteral("downloaded_routes/") + name), bytes))
        ADD_FAILURE() << "cannot write " << name.toStdString();
}

QStringList ImportPhaseTest::namesIn(const QString& relative) const
{
    return QDir(programFile(relative))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, QByteArray> ImportPhaseTest::contentsOf(const QString& relative) const
{
    // An unreadable zip gives a one-entry map keyed "<unreadable>", so a comparison against
    // expected contents fails visibly.
    const auto contents = zipContents(programFile(relative), m_temp.nativePath(QStringLiteral("unpacked")));
    if (!contents)
        return { { QStringLiteral("<unreadable>"), QByteArray() } };
    QMap<QString, QByteArray> withBackslashes;
    // Slashes in stored paths become backslashes, so "a/b.txt" is listed as "a\b.txt".
    for (auto entry = contents->cbegin(); entry != contents->cend(); ++entry)
        withBackslashes.insert(QString(entry.key()).replace(u'/', u'\\'), entry.value());
    return withBackslashes;
}

// Writes the five sections in a fixed order, each followed by an empty "=" line and then its given
// keys with empty values. For example, one Added routes line ADD:x.zip yields "[Added routes]",
// "=", "ADD:x.zip=".
QByteArray reportWith(const ReportLines& lines)
{
    QByteArray text;
    for (const QString& section : { RouteReport::AddedRoutes, RouteReport::ManualInstall,
             RouteReport::PatchOrOther, RouteReport::BadZips, RouteReport::AllInstalled }) {
        text += "[" + section.toUtf8() + "]\r\n=\r\n";
        for (const ReportLine& line : lines) {
            if (line.section == section)
                text += line.key.toUtf8() + "=\r\n";
        }
    }
    return text;
}

QByteArray ImportPhaseTest::reportBytes()
{
    // The run saves its report first, so the bytes read are what the end of a run leaves.
    m_run.saveReport();
    return programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.ini"))
        .value_or("<missing>");
}
