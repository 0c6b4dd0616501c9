#include "DiskSnapshot.h"

#include "core/common/WinPath.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void copyTree(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove_all(QFile::encodeName(to).constData(), error);
    if (!error)
        fs::copy(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(),
            fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        ADD_FAILURE() << "cannot copy " << from.toStdString() << ": " << error.message();
}

} // namespace

DiskSnapshot::DiskSnapshot(const QString& nativeFolder)
    : m_folder(nativeFolder)
{
    copyTree(m_folder, m_copy.path() + QStringLiteral("/tree"));
}

void DiskSnapshot::restore() const
{
    copyTree(m_copy.path() + QStringLiteral("/tree"), m_folder);
    WinPath::clearCache();
}
