#pragma once

#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/StockTexts.h"

#include "core/checkup/CheckupPass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// An installed program whose settings name a simulator that was found, with
// helpers to fill the simulator's train set, consists, services and
// activities and to run the analysis.
class CheckupTest : public InstalledProgramTest {
protected:
    CheckupTest();

    // Relative to the simulator folder as the files lie on disk
    // ("TRAINS/TRAINSET/Dash9/dash9.eng"); parents are created.
    void putSimulatorFile(const QString& relativeOnDisk, const QByteArray& bytes = "x") const;
    std::optional<QByteArray> simulatorBytes(const QString& relativeOnDisk) const;
    bool simulatorHas(const QString& relativeOnDisk) const;
    // Names of the files in a simulator folder, sorted.
    QStringList simulatorNames(const QString& relativeOnDisk) const;

    // An engine or wagon file in a first-level train-set folder.
    void putStock(const QString& folder, const QString& fileName) const;
    void putConsist(const QString& fileName, const QByteArray& bytes) const;
    void putSetAside(const QString& fileName, const QByteArray& bytes) const;
    void putService(const QString& route, const QString& fileName, const QByteArray& bytes) const;
    void putActivity(const QString& route, const QString& fileName, const QByteArray& bytes) const;

    CheckupPass::Result runCheckup();

    // The results file and the other files of the working folder.
    std::optional<QByteArray> workingBytes(const QString& fileName) const;
    QByteArray results() const
    {
        return workingBytes(QStringLiteral("finalreport.ini")).value_or("<missing>");
    }

    static const QString TrainSet; // "TRAINS/TRAINSET"
    static const QString Consists; // "TRAINS/CONSISTS"
    static const QString SetAside; // "TRAINS/CONSISTS/SV-Backed-up-consists"
    static const QString EarlierCopies; // SetAside + "/Earlier copies"

    BarRecorder m_bar;
};

// A file of tests/core/checkup/golden.
QByteArray golden(const char* name);

// A results file with the six sections, then each section's own lines.
QByteArray resultsWith(const QByteArray& activities = {}, const QByteArray& services = {},
    const QByteArray& servicesActivities = {}, const QByteArray& consists = {},
    const QByteArray& locomotives = {}, const QByteArray& wagons = {});
