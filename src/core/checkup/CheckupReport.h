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
    NotWritten, // a page could not be written: nothing opened, no flag changed
};

// Writes both pages; when ViewReportWanted is set, opens the redirect page
// and clears ViewReportWanted and AnalysisRequested. version is the
// program's, as "1.1.2".
Outcome ShowCheckupReport(const QString& version, const Clock& clock = {});

} // namespace CheckupReport
