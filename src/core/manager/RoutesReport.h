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

// Writes both pages, opens the redirect page in the browser and clears
// RoutesReportWanted. False, writing nothing and leaving the flag set, when
// the run's record is missing. version is the program's, as "1.1.2".
bool show(const QString& version, const Clock& clock = {});

} // namespace RoutesReport
