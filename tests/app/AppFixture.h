#pragma once

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

// Every entry below a native folder, relative, sorted, folders with a
// trailing "/".
QStringList treeOf(const QString& nativeFolder);

// A copy of the program folder as the program runs from it (its registry
// store included) beside a simulator installed on drive C:, with the
// process-wide values of a fresh process.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Paths relative to the program folder, "/"-separated, as on disk.
    QString programFile(const QString& relative) const;
    void putProgramFile(const QString& relative, const QByteArray& bytes = "x") const;
    std::optional<QByteArray> programBytes(const QString& relative) const;
    bool isProgramFolder(const QString& relative) const;

    // The library index and the settings file.
    void putIndex(const QByteArray& bytes) const;
    std::optional<QByteArray> indexBytes() const;
    std::optional<QByteArray> settingsBytes() const;
    void addArchive(const QString& key) const; // routes/<key>.svz

    TempFolder m_temp;
    ProgramFolderFixture m_program { m_temp };
    SimulatorFixture m_simulator { m_temp };
};
