#pragma once

#include "support/ProgramFolderFixture.h"
#include "support/QtPrinters.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

// A copy of the program folder as the program runs from it (its registry
// store included) beside a simulator installed on drive C:, with the
// process-wide values of a fresh process.
class InstalledProgramTest : public ::testing::Test {
protected:
    // The simulator is installed in that folder below C:\.
    explicit InstalledProgramTest(const QString& simulatorFolder = SimulatorFixture::DefaultFolder);
    ~InstalledProgramTest() override;

    // Paths relative to the program folder, "/"-separated, as on disk.
    QString programFile(const QString& relative) const;
    void putProgramFile(const QString& relative, const QByteArray& bytes = "x") const;
    std::optional<QByteArray> programBytes(const QString& relative) const;
    // The files below these folders of the program folder, hidden ones too,
    // by their relative paths, sorted.
    QStringList programFilesBelow(const QStringList& folders) const;

    // The settings file and the library index.
    std::optional<QByteArray> settingsBytes() const;
    void putSettings(const QByteArray& bytes) const;
    std::optional<QByteArray> indexBytes() const;
    void putIndex(const QByteArray& bytes) const;

    TempFolder m_temp;
    ProgramFolderFixture m_program { m_temp };
    SimulatorFixture m_simulator;
};
