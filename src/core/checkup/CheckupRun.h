#pragma once

#include "core/checkup/ResultsFile.h"
#include "core/checkup/StockCheck.h"
#include "core/checkup/TrainDatabase.h"
#include "core/common/IniDocument.h"
#include "core/common/ProgressSink.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One consist as the consist scan found it: its file name and the train name
// of its "TrainCfg (" entry, both lower case, its name as it is on disk,
// which a set-aside consist keeps, and its engine and wagon entries.
struct ScannedConsist {
    QString file;
    QString trainName;
    QString nameOnDisk;
    QList<StockValue> stock;
};

// What went wrong on the way; the run still ends, but not as a plain success.
struct CheckupProblems {
    QStringList unreadableFiles; // in the order met
    int consistsNotMoved = 0;
    QStringList unwrittenFiles;

    void noteUnreadable(const QString& file) { unreadableFiles.append(file); }
    void noteUnwritten(const QString& file) { unwrittenFiles.append(file); }
    bool any() const
    {
        return !unreadableFiles.isEmpty() || consistsNotMoved > 0 || !unwrittenFiles.isEmpty();
    }
};

// The working state one analysis carries from phase to phase. Each phase is a
// plain function over it, so each runs and is tested without a window.
class CheckupRun {
public:
    CheckupRun(ProgressSink& sink, const QString& simulatorFolder);

    ProgressSink& progress;
    const QString simulator; // TrainSimPath

    ResultsFile results;
    TrainDatabase trains;
    StockCheck stock { trains };

    QList<ScannedConsist> consists; // in scan order
    // Train names of the consists the verification kept; "" counts as kept.
    QSet<QString> keptTrainNames { QString() };
    // The services found good: their paths and names, lower case.
    QSet<QString> verifiedServices;
    IniDocument services; // services.ini
    // The train set yielded no engine or wagon while files name some: nothing
    // was judged missing and nothing was set aside.
    bool trainSetUnreadable = false;
    // Why the train set gave nothing (ResultKeys::TrainSetMissing, ...); set
    // by the train database when it is empty.
    QString trainSetCondition;
    CheckupProblems problems;

    // The bar as the phases drive it; values past the maximum start at 0.
    void setMaximum(int maximum);
    void setValue(int value);
    void stepValue(int limit);
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

private:
    int m_maximum = 100;
    int m_value = 0;
};
