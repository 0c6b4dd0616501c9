#pragma once

#include <QString>

// Where the Checkup keeps its working files and its report pages.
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

} // namespace CheckupFiles
