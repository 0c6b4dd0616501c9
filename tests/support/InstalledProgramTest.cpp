/*
 * Fixture setup and file helpers over a temporary program folder. The constructor resets
 * process-wide state, then points the program folder and the registry store at this test's copy.
 * The destructor clears both and resets again, so no test sees values left by an earlier one. The
 * file helpers resolve paths against the program folder, and the settings and index helpers use
 * fixed relative paths.
 */
#include "InstalledProgramTest.h"

#include "core/app/Layout.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString SettingsFile = QStringLiteral("resources/Do_Not_Delete!/hvsv.ini");
const QString IndexFile = QStringLiteral("resources/Do_Not_Delete!/routes.ini");

} // namespace

InstalledProgramTest::InstalledProgramTest(const QString& simulatorFolder)
    : m_simulator(m_temp, simulatorFolder)
{
    ProgramState::reset();
    ProgramFolder::set(m_program.path());
    Registry::setStoreFile(m_program.path() + QStringLiteral("/registry.ini"));
}

InstalledProgramTest::~InstalledProgramTest()
{
    // Undoes the constructor's steps in reverse order.
    Registry::setStoreFile({});
    ProgramFolder::set({});
    ProgramState::reset();
}

QString InstalledProgramTest::programFile(const QString& relative) const
{
    return m_program.path() + u'/' + relative;
}

void InstalledProgramTest::putProgramFile(const QString& relative, const QByteArray& bytes) const
{
    const QString native = programFile(relative);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    // A failed open or a short write fails the test without stopping it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << relative.toStdString();
}

std::optional<QByteArray> InstalledProgramTest::programBytes(const QString& relative) const
{
    QFile file(programFile(relative));
    // An absent or unreadable file gives nullopt.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList InstalledProgramTest::programFilesBelow(const QStringList& folders) const
{
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(
            programFile(folder), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(m_program.path()).relativeFilePath(it.next()));
    }
    // The sort runs over the files of all folders together.
    files.sort();
    return files;
}

std::optional<QByteArray> InstalledProgramTest::settingsBytes() const
{
    return programBytes(SettingsFile);
}

void InstalledProgramTest::putSettings(const QByteArray& bytes) const
{
    putProgramFile(SettingsFile, bytes);
}

std::optional<QByteArray> InstalledProgramTest::indexBytes() const
{
    return programBytes(IndexFile);
}

void InstalledProgramTest::putIndex(const QByteArray& bytes) const
{
    putProgramFile(IndexFile, bytes);
}
