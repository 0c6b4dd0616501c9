#include "support/LoadRecord.h"
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/loader/LentState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

// What a load lent the slot, as its record keeps it for the hand-back.
namespace {

class LentStateTest : public LoaderTest {
protected:
    static void putNative(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        WinPath::clearCache();
    }

    static QString librarySaves() { return WinPath::toNative(*Library::saves("Old")); }

    static QStringList shown(const QList<LentState::File>& files)
    {
        QStringList shown;
        for (const LentState::File& file : files)
            shown.append(
                QStringLiteral("%1|%2|%3|%4").arg(file.folder).arg(file.size).arg(file.crc).arg(file.path));
        return shown;
    }
};

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(::crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Names with blanks at either end, commas, quotes and letters of other
// scripts read back as written; so do the files below the saves folder.
// Letter-case twins, which the slot keeps one of, and links are not lent.
TEST_F(LentStateTest, TheRecordGivesBackWhatTheLoadLentByteForByte)
{
    ASSERT_TRUE(FileSystem::makePath(*Library::saves("Old")));
    for (const char* name : { " lead.sav", "trail.sav ", "a,b.sav", "quote\".sav",
             "K\xc3\xb8"
             "benhavn.sav",
             "\xe6\x97\xa5\xe6\x9c\xac.sav", "Runs/deep.txt", "Run.sav", "RUN.SAV" })
        putNative(librarySaves() + '/' + QString::fromUtf8(name), name);
    putNative(WinPath::toNative(*Library::activityFolder(Library::Activities, "Old")) + "/run.act", "run");
    ASSERT_TRUE(QFile::link(librarySaves() + "/a,b.sav", librarySaves() + "/link.sav"));
    WinPath::clearCache();

    QStringList expected;
    for (const char* name : { " lead.sav", "a,b.sav", "K\u00f8benhavn.sav", "quote\".sav", "Runs\\deep.txt",
             "trail.sav ", "\u65e5\u672c.sav" }) {
        const QByteArray bytes = QString::fromUtf8(name).replace('\\', '/').toUtf8();
        expected.append(QStringLiteral("Saves|%1|%2|%3")
                            .arg(bytes.size())
                            .arg(crcOf(bytes))
                            .arg(QString::fromUtf8(name)));
    }
    expected.append(QStringLiteral("Activities|3|%1|run.act").arg(crcOf("run")));
    const QList<LentState::File> lent = LentState::lent({ simulator(), slot(), "Old" });
    EXPECT_EQ(shown(lent), expected);

    ASSERT_TRUE(FileSystem::makePath(slot()));
    ASSERT_TRUE(recordLoad(simulator(), "Old"));
    const std::optional<QList<LentState::File>> read = LentState::read(simulator());
    ASSERT_TRUE(read);
    EXPECT_EQ(shown(*read), expected);
}

// A record an earlier version wrote says nothing of what its load lent, and
// one whose list cannot be read is taken as saying nothing: the hand-back
// then deletes nothing of the library's.
TEST_F(LentStateTest, ARecordWithoutAReadableListHasNoBase)
{
    const struct {
        const char* name;
        QByteArray record;
        bool base;
    } rows[] = {
        { "earlier version", "[Current]\r\nLoaded=Old\r\nLoadId=1\r\n[Placed]\r\n1=\"1,a.t\"\r\n", false },
        { "nothing lent", "[Current]\r\nLoaded=Old\r\n[Lent]\r\n", true },
        { "size no number", "[Lent]\r\n1=\"Saves,x,1,a.sav\"\r\n", false },
        { "CRC no number", "[Lent]\r\n1=\"Saves,1,zz,a.sav\"\r\n", false },
        { "no path", "[Lent]\r\n1=\"Saves,1,1\"\r\n", false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        put(LoadSlot::routeRecord(simulator()), row.record);
        EXPECT_EQ(LentState::read(simulator()).has_value(), row.base);
    }
}

} // namespace
