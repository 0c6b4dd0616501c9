#pragma once

#include "core/common/ProgressSink.h"
#include "core/manager/ImportRun.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A line of routereport.ini: its section and its key (the value is empty).
struct ReportLine {
    QString section;
    QString key;
};
using ReportLines = QList<ReportLine>;

// routereport.ini as the pre-pass writes it, with these keys added below
// their sections' "=" lines, in the order given.
QByteArray reportWith(const ReportLines& lines);

// An installed program with its working folders, a fresh routereport.ini as
// the pre-pass leaves it, and one import run.
class ImportPhaseTest : public InstalledProgramTest {
protected:
    ImportPhaseTest();

    // A zip (or any bytes) under a name in downloaded_routes.
    void putDownload(const QString& name, const QByteArray& bytes) const;
    // The names of the files and folders in a folder of the program folder,
    // sorted.
    QStringList namesIn(const QString& relative) const;
    // A zip of the program folder unpacked: each file's stored path ("\"
    // between folders) and bytes.
    QMap<QString, QByteArray> contentsOf(const QString& relative) const;

    // The run's record as the end of the run saves it.
    QByteArray reportBytes();

    BarRecorder m_sink;
    ImportRun m_run { m_sink };
};
