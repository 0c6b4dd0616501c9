/*
 * Checks that ProgramFolderFixture copies the built program folder. The copy's tree must match the
 * original's and hold registry.ini, and deleting a file from the copy must leave the original's
 * file in place.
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
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

TEST(ProgramFolderFixture, IsAnIndependentCopyOfTheBuiltProgramFolder)
{
    TempFolder temp;
    ProgramFolderFixture program(temp);
    EXPECT_EQ(treeOf(program.path()), treeOf(SORVANE_PROGRAM_DIR));
    EXPECT_TRUE(treeOf(program.path()).contains("registry.ini"));

    // Removing the copy's file must not touch the built folder's file, which shows the copy is
    // independent of it.
    ASSERT_TRUE(QFile::remove(program.path() + "/registry.ini"));
    EXPECT_TRUE(QFile::exists(QString(SORVANE_PROGRAM_DIR) + "/registry.ini"));
}

} // namespace
