/*
 * Checks that ProgramFolderFixture gives a fresh program folder. Its resources tree must list the
 * same entries as the source tree's resources, hidden ones included, compared as sorted relative
 * paths with .keep files left out. It also holds a registry.ini with the expected section.
 */
#include "support/ProgramFolderFixture.h"
#include "support/TempFolder.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList treeOf(const QString& folder)
{
    QStringList names;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(it.next());
        if (it.fileName() != u".keep")
            names.append(name);
    }
    names.sort();
    return names;
}

TEST(ProgramFolderFixture, IsAFreshInstallOfTheShippedTree)
{
    TempFolder temp;
    ProgramFolderFixture program(temp);
    EXPECT_EQ(treeOf(program.path() + "/resources"), treeOf(SORVANE_SOURCE_DIR "/resources"));
    QFile registry(program.path() + "/registry.ini");
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registry.readAll().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Olvantis\\Halvetch]"));
}

} // namespace
