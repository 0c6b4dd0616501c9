#pragma once

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

// Readable failure messages for compared texts.
void PrintTo(const QString& text, std::ostream* out);

// The options screen and the Route Manager over a copy of the program folder
// beside a simulator on drive C:, with a home folder of their own (desktop and
// Programs folder), every prompt answered from a script and every document
// opening recorded instead of shown.
class ScreensFixture : public ::testing::Test {
protected:
    ScreensFixture();
    ~ScreensFixture() override;

    // Paths relative to the program folder, "/"-separated, as on disk.
    QString programFile(const QString& relative) const;
    void putProgramFile(const QString& relative, const QByteArray& bytes = "x") const;
    std::optional<QByteArray> settingsBytes() const;
    void putSettings(const QByteArray& bytes) const;
    // The registry's TrainSimPath, "" when it holds none.
    QString registryTrainSimPath() const;

    QString desktopFolder() const; // native
    QString programsFolder() const; // native

    // Lets the event loop run what the windows queued: activations, deferred deletes.
    static void settle();

    TempFolder m_temp;
    ProgramFolderFixture m_program { m_temp };
    SimulatorFixture m_simulator { m_temp };
    QStringList m_opened;
    int m_processEnds = 0;

private:
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    QByteArray m_savedConfigHome;
};
