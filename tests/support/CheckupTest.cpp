/*
 * Helpers that fill a simulator's folders for a checkup test, run the pass and read back what it
 * wrote. The constructor makes the program's folders and writes settings whose TrainSim path names
 * the fixture simulator. Each put helper builds its path from the folder constants and passes it
 * to putSimulatorFile, which creates parent folders before writing. Reads return nullopt for an
 * absent file. golden and resultsWith build the expected bytes that tests compare with results().
 */
#include "CheckupTest.h"

#include "core/app/ProgramFolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString CheckupTest::TrainSet = QStringLiteral("TRAINS/TRAINSET");
const QString CheckupTest::Consists = QStringLiteral("TRAINS/CONSISTS");
const QString CheckupTest::SetAside = QStringLiteral("TRAINS/CONSISTS/SV-Backed-up-consists");
const QString CheckupTest::EarlierCopies = SetAside + QStringLiteral("/Earlier copies");

CheckupTest::CheckupTest()
{
    ProgramFolderTree::createFolders();
    // The settings use CRLF line ends, and Path is the fixture simulator's folder, so the pass
    // under test looks at this simulator.
    putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
}

void CheckupTest::putSimulatorFile(const QString& relativeOnDisk, const QByteArray& bytes) const
{
    const QString native = m_simulator.nativePath(relativeOnDisk);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    // A failed open or a short write fails the test but lets it go on; a partly written file stays
    // on disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << relativeOnDisk.toStdString();
}

std::optional<QByteArray> CheckupTest::simulatorBytes(const QString& relativeOnDisk) const
{
    QFile file(m_simulator.nativePath(relativeOnDisk));
    // An absent or unreadable file gives nullopt rather than empty bytes, so tests can tell a
    // missing file from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool CheckupTest::simulatorHas(const QString& relativeOnDisk) const
{
    return QFileInfo::exists(m_simulator.nativePath(relativeOnDisk));
}

QStringList CheckupTest::simulatorNames(const QString& relativeOnDisk) const
{
    // Only regular files are listed, sorted by name; a folder that does not exist gives an empty
    // list.
    return QDir(m_simulator.nativePath(relativeOnDisk)).entryList(QDir::Files, QDir::Name);
}

void CheckupTest::putStock(const QString& folder, const QString& fileName) const
{
    // Every stock file gets the same fixed bytes, so only its folder and name tell one piece of
    // stock from another.
    putSimulatorFile(TrainSet + u'/' + folder + u'/' + fileName, "SIMISA@@@@@@@@@@JINX0w0t______");
}

void CheckupTest::putConsist(const QString& fileName, const QByteArray& bytes) const
{
    putSimulatorFile(Consists + u'/' + fileName, bytes);
}

void CheckupTest::putSetAside(const QString& fileName, const QByteArray& bytes) const
{
    putSimulatorFile(SetAside + u'/' + fileName, bytes);
}

void CheckupTest::putService(const QString& route, const QString& fileName, const QByteArray& bytes) const
{
    putSimulatorFile(QStringLiteral("ROUTES/") + route + QStringLiteral("/SERVICES/") + fileName, bytes);
}

void CheckupTest::putActivity(const QString& route, const QString& fileName, const QByteArray& bytes) const
{
    putSimulatorFile(QStringLiteral("ROUTES/") + route + QStringLiteral("/ACTIVITIES/") + fileName, bytes);
}

CheckupPass::Result CheckupTest::runCheckup()
{
    // The run reports to m_bar with an empty second argument. Each further run appends to the same
    // recorded captions and values.
    return CheckupPass::run(m_bar, {});
}

std::optional<QByteArray> CheckupTest::workingBytes(const QString& fileName) const
{
    // The working folder lies below the program folder, so its files are read through
    // programBytes.
    return programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/") + fileName);
}

QByteArray golden(const char* name)
{
    // SORVANE_SOURCE_DIR joins the literal as one string, so golden files are read from the source
    // tree itself.
    QFile file(QStringLiteral(SORVANE_SOURCE_DIR "/tests/core/checkup/golden/") + QLatin1String(name));
    // A missing golden file fails the test and yields empty bytes, so the comparison that uses it
    // fails too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray resultsWith(const QByteArray& activities, const QByteArray& services,
    const QByteArray& servicesActivities, const QByteArray& consists, const QByteArray& locomotives,
    const QByteArray& wagons)
{
    // Each section is its header line, a "=" line, then the caller's bytes unchanged, so callers
    // end their own lines with CRLF; resultsWith("a.act\r\n") puts that one line under [Problem
    // Activities] and leaves the other five sections empty.
    return "[Problem Activities]\r\n=\r\n" + activities + "[Problem Services]\r\n=\r\n" + services
        + "[Services-Activities]\r\n=\r\n" + servicesActivities + "[Problem Consists]\r\n=\r\n" + consists
        + "[Missing Locomotives]\r\n=\r\n" + locomotives + "[Missing Wagons]\r\n=\r\n" + wagons;
}
