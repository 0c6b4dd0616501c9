#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The frame both HTML reports share: a report page, and a small redirect page
// that shows the same heading and refreshes at once to the report page; the
// redirect page is the one handed to the browser. Pages are 8-bit text
// written line by line, every write ending with CR LF.
namespace ReportPage {

// What one report's frame says; everything else is the same for both.
struct Frame {
    QString reportTitle;
    QString redirectTitle;
    QString reportHeading;
    QString redirectHeading;
    QString baseFontEnd; // the end of the base-font line
    QString refreshTarget;
};

// The program's own texts the pages carry: GENERATOR of every page, and the
// footer's line under the version.
inline const QString GenText = QStringLiteral("Sorvane");
inline const QString FooterText = QStringLiteral("Route manager for Microsoft Train Simulator");

// Dates and times in the reports, in the formats of the system the program
// was made for: short date, long time.
QString dateText(const QDateTime& when);
QString timeText(const QDateTime& when);

// The opening of a section's header row; the writer's header text follows.
inline const QString HeaderRowOpening
    = QStringLiteral("<TR><TD BGCOLOR=#EEE8C4><FONT SIZE=4 FACE=\"Tahoma\" color = \"#000080\"");

// The line of a section without entries.
QString noneLine(int indent, const QString& noneText);

// A name from the library or a file name made safe to stand in a page: the
// markup characters and everything beyond 8 bits become references, so
// ordinary names keep their bytes.
QString escaped(const QString& name);

// The report page: head, the writer's section writes, footer (with the
// program's version, "1.1.2") and closing.
QByteArray reportPage(const Frame& frame, const QStringList& sectionWrites, const QString& version);
QByteArray redirectPage(const Frame& frame);

} // namespace ReportPage
