/*
 * Gives each test its own temporary folder and clears the WinPath drive mappings and cache both
 * when the folder is made and when it is destroyed. The creation helpers write through plain Qt
 * calls instead of the program's file-system layer. A failure is reported as a gtest failure, and
 * the test keeps running.
 */
#include "TempFolder.h"

#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void forgetPaths()
{
    WinPath::resetDriveMapping();
    WinPath::clearCache();
}

} // namespace

TempFolder::TempFolder()
{
    forgetPaths();
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder: " << m_dir.errorString().toStdString();
}

TempFolder::~TempFolder()
{
    forgetPaths();
}

QString TempFolder::path() const
{
    return m_dir.path();
}

QString TempFolder::nativePath(const QString& relative) const
{
    return m_dir.filePath(relative);
}

void TempFolder::createFolder(const QString& relative) const
{
    if (!QDir().mkpath(nativePath(relative)))
        ADD_FAILURE() << "cannot create " << relative.toStdString();
}

void TempFolder::createFile(const QString& relative, const QByteArray& bytes) const
{
    const QString native = nativePath(relative);
    // Missing parent folders are made first so that a nested relative path can be opened. If this
    // fails, the open below fails too and is reported there.
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << relative.toStdString();
}
