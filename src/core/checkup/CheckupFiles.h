#pragma once

#include <QString>

// Where the Checkup keeps its working files, its report pages, and the
// simulator folders it reads and changes.
namespace CheckupFiles {

// The working folder, emptied at the start of every analysis.
QString workingFolder();
QString finalReport();
QString servicesIni();
QString engineDoubles();
QString wagonDoubles();
QString consistsTotals();
QString consistTrace(); // conarray.log

QString reportPage(); // report.html
QString redirectPage(); // temp.html, the page handed to the browser

QString trainSetFolder(const QString& simulator);
QString consistsFolder(const QString& simulator);
// Consists naming rolling stock that is missing wait here until it is installed.
QString setAsideFolder(const QString& simulator);
QString routesFolder(const QString& simulator);

} // namespace CheckupFiles
