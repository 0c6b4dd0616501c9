/*
 * Holds the helpers for tests over a private copy of the program folder. The constructor resets
 * the globals and points the program folder and registry store at that copy, and the destructor
 * undoes this in reverse order. The file helpers read and write paths relative to the copy, and
 * treeOf lists a folder's contents so tests can compare before and after.
 */
#include "AppFixture.h"

#include "core/app/ProgramFolder.h"
#include "core/common/Globals.h"
#include "core/common/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

AppFixture::AppFixture()
{
    Globals::reset();
    ProgramFolder::set(m_program.path());
    Registry::setStoreFile(m_program.path() + QStringLiteral("/registry.ini"));
}

AppFixture::~AppFixture()
{
    Registry::setStoreFile({});
    ProgramFolder::set({});
    Globals::reset();
}

QString AppFixture::programFile(const QString& relative) const
{
    return m_program.path() + u'/' + relative;
}

void AppFixture::putProgramFile(const QString& relative, const QByteArray& bytes) const
{
    const QString native = programFile(relative);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    // A failed open or a short write is reported as a non-fatal failure, so the test carries on
    // and also fails at its later checks.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << relative.toStdString();
}

std::optional<QByteArray> AppFixture::programBytes(const QString& relative) const
{
    QFile file(programFile(relative));
    // An absent or unreadable file yields nullopt, which lets a test tell a missing file from an
    // empty one.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool AppFixture::isProgramFolder(const QString& relative) const
{
    return QFileInfo(programFile(relative)).isDir();
}

void AppFixture::putIndex(const QByteArray& bytes) const
{
    putProgramFile(QStringLiteral("resources/Do_Not_Delete!/routes.ini"), bytes);
}

std::optional<QByteArray> AppFixture::indexBytes() const
{
    return programBytes(QStringLiteral("resources/Do_Not_Delete!/routes.ini"));
}

std::optional<QByteArray> AppFixture::settingsBytes() const
{
    return programBytes(QStringLiteral("resources/Do_Not_Delete!/hvsv.ini"));
}

void AppFixture::addArchive(const QString& key) const
{
    putProgramFile(QStringLiteral("routes/") + key + QStringLiteral(".svz"), "PK");
}

QStringList treeOf(const QString& nativeFolder)
{
    QStringList entries;
    const QDir root(nativeFolder);
    QDirIterator it(nativeFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a trailing slash so that a folder and a file of the same name differ in the
        // list. The sort makes the result independent of the order in which the iterator visits
        // entries.
        entries += root.relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    entries.sort();
    return entries;
}
