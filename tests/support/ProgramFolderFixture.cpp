#include "ProgramFolderFixture.h"

#include "TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

ProgramFolderFixture::ProgramFolderFixture(const TempFolder& temp)
    : m_path(temp.nativePath(QStringLiteral("program")))
{
    const QDir source(QStringLiteral(SORVANE_PROGRAM_DIR));
    QDir().mkpath(m_path);
    QDirIterator it(source.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = m_path + u'/' + source.relativeFilePath(from);
        const bool copied = it.fileInfo().isDir()
            ? QDir().mkpath(to)
            : QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
        if (!copied)
            ADD_FAILURE() << "cannot copy " << from.toStdString();
    }
}
