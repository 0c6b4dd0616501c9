#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The checkup report: the last analysis's results file turned into
// report.html with its redirect page temp.html in misc_info, grouped by route
// and coloured by kind. Every name from the results file is shown as text.
namespace CheckupReport {

// The moment the report is written; tests fix it.
using Clock = std::function<QDateTime()>;

inline const QString NoListText = QStringLiteral("No list yet.  Click 'Check Trains' to generate one.");
inline const QString NoListTitle = QStringLiteral("No list yet.");

enum class Outcome {
    Written, // and opened, when the report was asked to be viewed
    NoResults, // no analysis has set up its results file: nothing written
    // The last analysis could not write its results, so its check was not
    // completed: nothing written or opened.
    Incomplete,
    ResultsUnreadable, // the results file is there but cannot be read: nothing written
    NotWritten, // a page could not be written: nothing opened
    NotOpened, // written, but the desktop did not open the redirect page
};

struct Result {
    Outcome outcome = Outcome::Written;
    // The file the outcome is about: the page written, or what could not be
    // found, read, written or opened, for the message that names it.
    QString file;
};

// Writes both pages; when ViewReportWanted is set, opens the redirect page.
// Whenever the report was to be viewed and the run ends in anything but
// NoResults, ViewReportWanted and AnalysisRequested are cleared, so that a
// failure is said once and the options dialog is free again. version is the
// program's, as "1.1.2".
Result ShowCheckupReport(const QString& version, const Clock& clock = {});

// What the Route Manager says of an Incomplete, ResultsUnreadable or
// NotWritten report, naming its file; "" for any other outcome.
QString failureText(const Result& result);

} // namespace CheckupReport
