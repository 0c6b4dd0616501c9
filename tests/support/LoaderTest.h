#pragma once

#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"

#include "core/common/ProgressSink.h"

#include <QStringList>
#include <optional>

// An installed program beside a simulator, with helpers on the load slot and
// the library written as the program names them.
class LoaderTest : public InstalledProgramTest {
protected:
    using InstalledProgramTest::InstalledProgramTest;

    QString simulator() const { return m_simulator.path(); }
    QString slot() const;
    QString library() const;

    // Windows paths; parents are created.
    static void put(const QString& path, const QByteArray& bytes = "x");
    static std::optional<QByteArray> bytes(const QString& path);
    static bool exists(const QString& path);
    // File names in a folder, sorted case-blind.
    static QStringList names(const QString& folder);

    void putArchive(const QString& routeKey, const QByteArray& zip) const;

    // The file names a route's terrain cache keeps, sorted; "<no cache>"
    // when it has none that can be read.
    static QStringList cachedNames(const QString& routeKey);
};
