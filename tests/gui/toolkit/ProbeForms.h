/*
 * Helpers for the window lifecycle tests. A ProbeForm logs each lifecycle hook into one shared
 * list, and Probe<N> turns it into distinct classes. The FormsTest fixture clears the log,
 * replaces the process ender with a counter, and unloads every window afterwards. Tests check
 * order by comparing the log with an expected list.
 */
#pragma once

#include "support/QtPrinters.h"

#include "gui/toolkit/Form.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ProcessEnder.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// A window that writes each lifecycle event into one shared log, so a test
// can check the order of events across several windows.
class ProbeForm : public Form {
public:
    explicit ProbeForm(QString name)
        : m_name(std::move(name))
    {
    }

    static QStringList& log()
    {
        // A function-local static gives one list for all probes; the fixture's SetUp clears it
        // between tests.
        static QStringList entries;
        return entries;
    }

    void note(const QString& what) const { log().append(m_name + ' ' + what); }

    std::function<void(ProbeForm&)> onActivate;
    bool refuseUnload = false;

protected:
    void onLoad() override { note("load"); }
    void activate() override
    {
        note("activate");
        if (onActivate) {
            // The hook runs after "activate" is logged, so anything it does appears after that
            // entry.
            onActivate(*this);
        }
    }
    bool queryUnload() override
    {
        note(refuseUnload ? "refuses" : "query");
        // A refusal logs "refuses" in place of "query".
        return !refuseUnload;
    }
    void onUnload() override { note("unload"); }

private:
    QString m_name;
};

// Distinct window classes: each screen class is loaded at most once.
template <int N> class Probe : public ProbeForm {
public:
    using ProbeForm::ProbeForm;
};

inline void processPendingEvents()
{
    // Sends the posted events, then processes any others still pending.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProbeForm::log().clear();
        // Ending the process only increments a count, so a test whose last window unloads keeps
        // running.
        ProcessEnder::setEnder([this] { ++m_processEnds; });
    }

    void TearDown() override
    {
        while (Forms::count() > 0) {
            Form* form = Forms::at(Forms::count() - 1);
            if (auto* probe = dynamic_cast<ProbeForm*>(form)) {
                // Refusal is switched off first; otherwise a refusing window would never leave and
                // the loop would not end.
                probe->refuseUnload = false;
            }
            form->unload();
        }
        processPendingEvents();
        // Deferred deletes run here, so unloaded windows are destroyed before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessEnder::setEnder({});
    }

    int m_processEnds = 0;
};
