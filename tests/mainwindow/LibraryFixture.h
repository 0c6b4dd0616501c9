#pragma once

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/Registry.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A program folder with a route library that a test fills, and a simulator
// install beside it. Process-wide values start as in a fresh process.
class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture()
        : m_program(m_temp)
        , m_simulator(m_temp)
    {
        ProgramFolder::set(m_program.path());
        Registry::setStoreFile(m_program.path() + QStringLiteral("/registry.ini"));
        Globals::reset();
    }

    // A filed route: its archive, its picture and both index sections.
    void addRoute(const QString& key, const QString& name) const
    {
        addArchive(key + QStringLiteral(".svz"));
        m_temp.createFile(QStringLiteral("program/routes/hv") + key + QStringLiteral(".jpg"));
        WriteINI(key, LibraryIndex::Name, name, index());
        WriteINI(name, LibraryIndex::Zip, key, index());
    }

    // An archive the index knows nothing about.
    void addArchive(const QString& fileName) const
    {
        m_temp.createFile(QStringLiteral("program/routes/") + fileName, QByteArrayLiteral("PK"));
    }

    void writeCurrent(const QString& key, const QString& value) const
    {
        WriteINI(LibraryIndex::Current, key, value, index());
    }

    QString readCurrent(const QString& key) const
    {
        return ReadINI(LibraryIndex::Current, key, QStringLiteral("(missing)"), index());
    }

    static QString index() { return ProgramFolder::indexFile(); }

    static std::optional<QByteArray> indexBytes() { return FileSystem::readFile(index()); }

    QString program(const QString& tail) const { return ProgramFolder::file(tail); }

    TempFolder m_temp;
    ProgramFolderFixture m_program;
    SimulatorFixture m_simulator;
};
