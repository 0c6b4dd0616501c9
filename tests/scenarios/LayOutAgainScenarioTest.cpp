// The run command lays the program folder out again on every start, over the
// folder the user has worked in: the program's own files come up to date, and
// nothing the program wrote there, or the user changed, is replaced.

#include "support/FolderFiles.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class LayOutAgainScenarioTest : public ::testing::Test {
protected:
    LayOutAgainScenarioTest() { ProgramFolder::set(m_folder); }
    ~LayOutAgainScenarioTest() override { ProgramFolder::set({}); }

    // The build's install into the folder, as the run command makes it.
    void layOut() const
    {
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The master of the desktop link goes into the test's own data folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_temp.nativePath(QStringLiteral("data")));
        install.setProcessEnvironment(environment);
        install.start(QStringLiteral(SORVANE_CMAKE),
            { QStringLiteral("--install"), QStringLiteral(SORVANE_BUILD_DIR), QStringLiteral("--prefix"),
                m_folder });
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }

    // A path of the program's, as filesBelow names it.
    QString relative(const QString& path) const
    {
        return QDir(m_folder).relativeFilePath(WinPath::toNative(path)).replace(u'/', u'\\');
    }

    void put(const QString& path, const QByteArray& bytes) const
    {
        const QString native = WinPath::toNative(path);
        QDir().mkpath(QFileInfo(native).path());
        QFile file(native);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    TempFolder m_temp;
    QString m_folder = m_temp.nativePath(QStringLiteral("Sorvane"));
};

// What the program writes as the user works: the library with a route's
// saved games and activities, the indexes, settings and undo lists,
// downloads and kept zips, reports and working files.
QStringList userState()
{
    using namespace ProgramFolder;
    const QString key = QStringLiteral("Alpine");
    const auto in = [](const QString& folder, const char* name) { return WinPath::join(folder, name); };
    return {
        *Library::archive(key),
        *Library::picture(key),
        in(*Library::saves(key), "Drive.sav"),
        *Library::terrainCache(key),
        in(*Library::activityFolder(Library::Activities, key), "Run.act"),
        in(*Library::consists(key), "Train.con"),
        in(*Library::routeInfo(key), "readme.txt"),
        in(*Library::routePictures(key), "view.jpg"),
        settingsFile(),
        indexFile(),
        scriptsIndex(),
        in(settingsFolder(), "current.hvl"),
        in(settingsFolder(), "default.hvl"),
        in(downloadsFolder(), "New.zip"),
        in(installedZipsFolder(), "Alpine.zip"),
        in(notInstalledZipsFolder(), "Patch.zip"),
        in(miscInfo(), "routereport.ini"),
        in(miscInfo(), "routereport.html"),
        in(miscInfo(), "report.html"),
        in(miscInfo(), "madezips.hvl"),
        in(trainsFolder(), "packedup.log"),
        in(customScriptsFolder(), "mine\\custom.cst"),
        in(customPreviewsFolder(), "mine.jpg"),
    };
}

TEST_F(LayOutAgainScenarioTest, ASecondLayOutUpdatesTheProgramAndKeepsEverythingTheUserHas)
{
    layOut();
    const QMap<QString, QByteArray> shipped = filesBelow(m_folder);
    ASSERT_TRUE(shipped.contains(QStringLiteral("sorvane")));

    // The laid-out files that are the user's from then on: the lists and
    // scripts the user may adapt, and the registry store the program writes.
    QStringList usersOwn;
    for (const char* list : { "copyfiles.hvl", "filelist.hvl", "files.hvl", "snowmaker.hvl" })
        usersOwn.append(relative(WinPath::join(ProgramFolder::miscInfo(), list)));
    const QString scripts = relative(ProgramFolder::customScriptsFolder()) + u'\\';
    for (const QString& path : shipped.keys()) {
        if (path.startsWith(scripts))
            usersOwn.append(path);
    }
    ASSERT_EQ(usersOwn.size(), 6) << "the four lists and the two shipped scripts";
    usersOwn.append(QStringLiteral("registry.ini"));

    // The user works: the program writes its state and the user adapts the
    // lists; the program's own files are stale, as an older build laid them out.
    for (const QString& path : userState())
        put(path, "the user's " + relative(path).toUtf8());
    for (const QString& path : usersOwn)
        put(ProgramFolder::file(u'\\' + path), "the user's " + path.toUtf8());
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        if (!usersOwn.contains(it.key()))
            put(ProgramFolder::file(u'\\' + it.key()), "stale");
    }
    // A list the user deleted comes back as shipped.
    const QString deleted = usersOwn.first();
    ASSERT_TRUE(QFile::remove(WinPath::toNative(ProgramFolder::file(u'\\' + deleted))));
    QMap<QString, QByteArray> expected = filesBelow(m_folder);
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        if (!usersOwn.contains(it.key()) || it.key() == deleted)
            expected.insert(it.key(), it.value());
    }

    layOut();

    const QMap<QString, QByteArray> found = filesBelow(m_folder);
    EXPECT_EQ(found.keys(), expected.keys());
    QStringList differing;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (found.value(it.key()) != it.value())
            differing.append(it.key());
    }
    EXPECT_EQ(differing, QStringList {});
}

} // namespace
