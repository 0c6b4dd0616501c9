#pragma once

#include "gui/support/MainWindowFixture.h"

#include "core/app/ProgramFolderTree.h"
#include "support/LoadRecord.h"

#include <QDir>
#include <QFileInfo>

// The main window's fixture with the simulator recorded in the settings, a
// library of one route, Alpine, loaded into a slot that holds a file of an
// earlier load and the load's record of Alpine; the slot's stock folders and
// their sources.
class LoaderWindowsFixture : public MainWindowFixture {
protected:
    LoaderWindowsFixture()
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        addRoute("Alpine", "Alpine Pass");
        putProgramFile("routes/activities/activities/Alpine/a.act");
        writeCurrent(LibraryIndex::Loaded, "Alpine");
        writeCurrent(LibraryIndex::Zip, "Alpine");
        writeCurrent(LibraryIndex::Temp, "Alpine Pass");
        m_temp.createFile(simulator("GLOBAL/SHAPES/signal.s"));
        m_temp.createFile(simulator("ROUTES/Sorvn-route/WORLD/old.w"));
        EXPECT_TRUE(recordLoad(m_simulator.path(), "Alpine"));
    }

    static QString simulator(const QString& relative)
    {
        return QStringLiteral("prefix/drive_c/Program Files/Microsoft Games/Train Simulator/") + relative;
    }
    bool simulatorHas(const QString& relative) const
    {
        return QFileInfo::exists(m_temp.nativePath(simulator(relative)));
    }
    // The slot as a fresh Clean leaves it, not as a load left it.
    bool slotRebuilt() const
    {
        return simulatorHas("ROUTES/Sorvn-route/SHAPES/signal.s")
            && !simulatorHas("ROUTES/Sorvn-route/WORLD/old.w");
    }
    void removeSlot() const { QDir(m_temp.nativePath(simulator("ROUTES/Sorvn-route"))).removeRecursively(); }
};
