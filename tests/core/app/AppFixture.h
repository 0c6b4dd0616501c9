#pragma once

#include "support/InstalledProgramTest.h"

#include <QString>
#include <QStringList>

// Every entry below a native folder, relative, sorted, folders with a
// trailing "/".
QStringList treeOf(const QString& nativeFolder);

// The program's start-up pieces run against an installed program folder.
class AppFixture : public InstalledProgramTest {
protected:
    bool isProgramFolder(const QString& relative) const; // "/"-separated, as on disk
    void addArchive(const QString& key) const; // routes/<key>.svz
};
