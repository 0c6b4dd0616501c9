#pragma once

#include "support/InstalledProgramTest.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/IniFile.h"

#include <QString>

// An installed program folder whose route library a test fills.
class LibraryFixture : public InstalledProgramTest {
protected:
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

    QString program(const QString& tail) const { return ProgramFolder::file(tail); }
};
