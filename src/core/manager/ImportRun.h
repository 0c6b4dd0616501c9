#pragma once

#include "core/common/IniDocument.h"
#include "core/common/ProgressSink.h"
#include "core/common/RandomStepProgress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The working state one Add Routes import pass carries from phase to phase:
// classification, restructuring, verification, extraction, picture, filing.
// The phases are plain functions over this state, so each can run and be
// tested without a window; the import window owns one run and a sink over its
// progress bar.
struct ImportRun {
    explicit ImportRun(ProgressSink& sink)
        : progress(sink)
    {
    }

    ProgressSink& progress;

    // Route keys of the route candidates (phases 1-2), rebuilt by phase 3 with
    // the accepted zips.
    QStringList routeZips;
    // Route keys of the zips set aside by phases 1 and 3.
    QStringList badFiles;
    // Route keys extracted by phase 4, walked by phases 5 and 6.
    QStringList finalKeys;

    // The archive reader reported a failure since the flag was last cleared.
    bool zipErrorFlag = false;

    // Downloads left where they are for a later run, because a step that
    // would move them on failed; the phases after it pass them over.
    QStringList heldBack;
    // Why the run did not do everything it set out to, for the bar: the
    // first reason counts.
    QString failure;

    void fail(const QString& reason)
    {
        if (failure.isEmpty())
            failure = reason;
    }
    void holdBack(const QString& key, const QString& reason)
    {
        heldBack.append(key);
        fail(reason);
    }

    // The bar's value where no real progress is known.
    RandomStepProgress fakeProgress;

    // The run's record, routereport.ini: read when the run first writes to
    // it (or the one the pre-pass could not save taken over), saved once at
    // the run's end, unsynced: a crash may cost the record of the run it cut
    // short, and nothing the record describes.
    IniDocument& report();
    bool saveReport();

private:
    std::optional<IniDocument> m_report;
};
