#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The routes-added report: what the last Add Routes run did with each
// downloaded zip, read from routereport.ini and written as routereport.html
// with its redirect page routereporttemp.html in misc_info.
namespace RoutesReport {

// The moment the report is written; tests fix it.
using Clock = std::function<QDateTime()>;

inline const QString NoListText = QStringLiteral("No list yet.  Add some routes to generate one.");
inline const QString NoListTitle = QStringLiteral("No list yet.");

enum class Outcome {
    Shown, // written and opened
    NoRecord, // the run's record is missing: nothing written
    RecordUnreadable, // the record is there but cannot be read: nothing written
    NotWritten, // a page could not be written: nothing opened
    NotOpened, // written, but the desktop did not open the redirect page
};

struct Result {
    Outcome outcome = Outcome::Shown;
    // The file the outcome is about: the page written, or what could not be
    // found, read, written or opened, for the message that names it.
    QString file;
};

// Writes both pages, opens the redirect page in the browser and clears
// RoutesReportWanted, which stays set only when the record is missing, so
// that a failure is said once. version is the program's, as "1.1.2".
Result show(const QString& version, const Clock& clock = {});

// What the Route Manager says of a RecordUnreadable or NotWritten report,
// naming its file; "" for any other outcome.
QString failureText(const Result& result);

} // namespace RoutesReport
