#include "ProgramFolderFixture.h"

#include "TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    QDir().mkpath(to);
    QDirIterator it(source.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (it.fileName() == u".keep")
            continue;
        const QString target = to + u'/' + source.relativeFilePath(file);
        const bool copied = it.fileInfo().isDir()
            ? QDir().mkpath(target)
            : QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target);
        if (!copied)
            ADD_FAILURE() << "cannot copy " << file.toStdString();
    }
}

} // namespace

// Laid out from the sources, as the build's install step does, so that a
// program folder somebody ran the program in cannot leak its state into tests.
ProgramFolderFixture::ProgramFolderFixture(const TempFolder& temp, const QString& folder)
    : m_path(temp.nativePath(folder))
{
    const QString sources = QStringLiteral(SORVANE_SOURCE_DIR);
    copyTree(sources + QStringLiteral("/resources"), m_path + QStringLiteral("/resources"));
    if (!QFile::copy(
            sources + QStringLiteral("/install/registry.ini"), m_path + QStringLiteral("/registry.ini")))
        ADD_FAILURE() << "cannot copy the registry store";
}
