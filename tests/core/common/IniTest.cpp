/*
 * Checks the INI helpers WriteINI, ReadINI, DeleteINIKey and DeleteINISection, and the IniDocument
 * class, against real files in a temporary folder. The fixture sets up test.ini with put before
 * each case and reads back its raw bytes with content. Cases can therefore compare exact bytes,
 * including line ends and a missing final line end. The table-driven tests run every case on the
 * same file, and SCOPED_TRACE names the failing one. Further tests cover reads after rapid writes,
 * the 2047-character read limit, targets that cannot be written, byte-exact IniDocument round
 * trips, and a large document saved once.
 */
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

class IniTest : public ::testing::Test {
protected:
    // Joins the temporary folder with a file name. The default test.ini is the file every case
    // works on; other names, such as folder.ini, give separate paths.
    QString path(const QString& name = "test.ini") const { return m_dir.path() + '/' + name; }

    void put(const std::optional<QByteArray>& bytes)
    {
        // Removing first means a nullopt leaves no file at all, which the missing-file cases need.
        // Otherwise the file is recreated holding exactly the given bytes. A failing ASSERT_TRUE
        // here returns from put only.
        QFile::remove(path());
        if (bytes) {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*bytes);
        }
    }

    std::optional<QByteArray> content(const QString& name = "test.ini") const
    {
        QFile file(path(name));
        // A file that cannot be opened yields nullopt, so a case expecting none proves the
        // operations did not create the file.
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return file.readAll();
    }

    // QTemporaryDir deletes the folder with its contents when the fixture is destroyed, so each
    // test starts with an empty folder.
    QTemporaryDir m_dir;
};

// One operation of a case. DeleteKey ignores value, and DeleteSection ignores both key and value.
struct Change {
    enum Kind { Write, DeleteKey, DeleteSection } kind;
    QString section;
    QString key;
    QString value;
};

// Sends one Change to the matching free function. All three take the file path as their last
// argument.
void apply(const Change& change, const QString& file)
{
    switch (change.kind) {
    case Change::Write:
        WriteINI(change.section, change.key, change.value, file);
        break;
    case Change::DeleteKey:
        DeleteINIKey(change.section, change.key, file);
        break;
    case Change::DeleteSection:
        DeleteINISection(change.section, file);
        break;
    }
}

// Each case a prepared file, operations, then the bytes the file must hold
// and what reads must give, as the profile functions as Wine runs them leave
// and read the file.
TEST_F(IniTest, ChangesGiveExactBytesAndReads)
{
    // An empty optional stands for "no file", both before the changes and as the expected result
    // after them.
    const auto none = std::optional<QByteArray>();
    struct Read {
        QString section;
        QString key;
        QString defaultValue;
        QString expected;
    };
    // A before of nullopt means the file is absent when the changes start, and an after of nullopt
    // means it must still be absent. Reads run only after every change has been applied.
    struct Case {
        const char* what;
        std::optional<QByteArray> before;
        std::vector<Change> changes;
        std::optional<QByteArray> after;
        std::vector<Read> reads {};
    };
    // Expected bytes are spelled out exactly. For example, in the default-trimming case a default
    // of three blanks reads back as one blank. In the last case each written U+00A0 appears as the
    // single byte 0xA0, not the two-byte UTF-8 form that the case before it stores.
    const Case cases[] = {
        { "existing key replaced in place, stored capitals kept", "[Current]\r\nZip=old\r\nTemp=x\r\n",
            { { Change::Write, "Current", "ZIP", "new" } }, "[Current]\r\nZip=new\r\nTemp=x\r\n" },
        { "blanks of names in the file and in the call do not count", "[ Current ]\r\n  Zip  =  old\r\n",
            { { Change::Write, " current ", "ZIP ", "new" } }, "[ Current ]\r\nZip=new\r\n" },
        { "\"=\" lines lay out sections of a new file in order", none,
            { { Change::Write, "Added routes", "", "" }, { Change::Write, "Bad zips", "", "" } },
            "[Added routes]\r\n=\r\n[Bad zips]\r\n=\r\n" },
        { "a second \"=\" replaces the first, keys follow it", "[Added routes]\r\n=\r\n[Bad zips]\r\n=\r\n",
            { { Change::Write, "Added routes", "", "" }, { Change::Write, "Added routes", "ADD:a.zip", "" },
                { Change::Write, "Bad zips", "BAD:b.zip", "" } },
            "[Added routes]\r\n=\r\nADD:a.zip=\r\n[Bad zips]\r\n=\r\nBAD:b.zip=\r\n" },
        { "new key after the section's last non-blank line", "[A]\r\nx=1\r\n; note\r\n\r\n\r\n[B]\r\ny=2\r\n",
            { { Change::Write, "a", "z", "3" } }, "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n" },
        { "new key in a section holding only blank lines", "[A]\r\n\r\n[B]\r\n",
            { { Change::Write, "A", "k", "v" } }, "[A]\r\nk=v\r\n\r\n[B]\r\n" },
        { "missing section appended after a last line without its end", "[A]\r\nx=1",
            { { Change::Write, "B", "k", "v" } }, "[A]\r\nx=1\r\n[B]\r\nk=v\r\n" },
        { "new key after a last line without its end", "[A]\r\nx=1", { { Change::Write, "A", "y", "2" } },
            "[A]\r\nx=1\r\ny=2\r\n" },
        { "untouched lines keep their LF ends", "top\n[A]\nx=1\n", { { Change::Write, "A", "x", "2" } },
            "top\n[A]\nx=2\n" },
        { "first section and first key of a name are written", "[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n",
            { { Change::Write, "A", "k", "9" } }, "[A]\r\nk=9\r\nK=2\r\n[a]\r\nk=3\r\n" },
        { "empty value writes the name and \"=\"", "[A]\r\nk=1\r\n", { { Change::Write, "A", "k", "" } },
            "[A]\r\nk=\r\n" },
        { "a value is cut at its first line break", none,
            { { Change::Write, "A", "k", "one\r\n[B]\r\nx=two" } }, "[A]\r\nk=one\r\n" },
        { "section names holding brackets read back", none,
            { { Change::Write, "Route [v2]", "Zip", "a" }, { Change::Write, "route [V2]", "Zip", "b" } },
            "[Route [v2]]\r\nZip=b\r\n" },
        { "key line removed", "[A]\r\nx=1\r\ny=2\r\n", { { Change::DeleteKey, "A", " X", "" } },
            "[A]\r\ny=2\r\n" },
        { "after removing the first of two keys the second counts", "[A]\r\nk=1\r\nk=2\r\n",
            { { Change::DeleteKey, "A", "k", "" }, { Change::Write, "A", "k", "3" } }, "[A]\r\nk=3\r\n" },
        { "section removed with all its lines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n; c\r\n\r\n[C]\r\n",
            { { Change::DeleteSection, "b ", "", "" } }, "[A]\r\nx=1\r\n\r\n[C]\r\n" },
        { "only the first section of a name is removed", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n",
            { { Change::DeleteSection, "A", "", "" }, { Change::Write, "A", "x", "3" } }, "[a]\r\nx=3\r\n" },
        { "deleting what is absent leaves the bytes alone", "[A]\nx = 1",
            { { Change::DeleteKey, "A", "y", "" }, { Change::DeleteKey, "B", "x", "" },
                { Change::DeleteSection, "B", "", "" }, { Change::Write, "A", "x", "1" } },
            "[A]\nx = 1" },
        { "deleting in a missing file creates nothing", none,
            { { Change::DeleteKey, "A", "x", "" }, { Change::DeleteSection, "A", "", "" } }, none },
        { "names and values are cut at their first line break", none,
            { { Change::Write, "Added\r\n[routes]", "k\nj", "v\rw" }, { Change::Write, "B\n", "x", "1" },
                { Change::Write, "B", "y", "2" }, { Change::DeleteKey, "B\r\nz", "x\n", "" } },
            "[Added]\r\nk=v\r\n[B]\r\ny=2\r\n",
            { { "added\nother", "K\r", "", "v" }, { "routes", "k", "none", "none" } } },
        { "a section cut at its line break is removed", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
            { { Change::DeleteSection, "A\r\nB", "", "" } }, "[B]\r\ny=2\r\n", {} },
        { "\"[\" without \"]\" opens no section: it is a key line", "[A]\r\nx=1\r\n[Broken\r\ny=2\r\n",
            { { Change::Write, "A", "y", "3" } }, "[A]\r\nx=1\r\n[Broken\r\ny=3\r\n",
            { { "A", "x", "", "1" }, { "Broken", "y", "none", "none" },
                { "A", "[Broken", "none", "none" } } },
        { "a default loses its trailing blanks, never its first character", none, {}, none,
            { { "A", "k", "No Data!  ", "No Data!" }, { "A", "k", " a \t ", " a \t" },
                { "A", "k", "   ", " " }, { "A", "k", "", "" } } },
        { "CR-only line ends read line by line", "[A]\rx=1\ry= 2 \r[B]\rz=3",
            { { Change::Write, "a", "x", "9" }, { Change::Write, "b", "w", "4" } },
            "[A]\rx=9\ry= 2 \r[B]\rz=3\r\nw=4\r\n",
            { { "A", "y", "", "2" }, { "B", "z", "", "3" }, { "A", "z", "none", "none" } } },
        { "mixed line ends each end a line", "[A]\n\rx=1\r\r\ny=2\n", {}, "[A]\n\rx=1\r\r\ny=2\n",
            { { "A", "x", "", "1" }, { "A", "y", "", "2" } } },
        { "a line without \"=\" is a key: written over in place", "[A]\r\n Flag \r\nx=1\r\n",
            { { Change::Write, "A", "flag", "on" } }, "[A]\r\nFlag=on\r\nx=1\r\n",
            { { "A", "flag", "", "on" } } },
        { "a line without \"=\" is a key: deleted, and read as missing", "[A]\r\nflag\r\nx=1\r\nflag2\r\n",
            { { Change::DeleteKey, "A", "FLAG", "" } }, "[A]\r\nx=1\r\nflag2\r\n",
            { { "A", "flag2", "none", "none" }, { "A", "flag", "none", "none" } } },
        { "only blanks and tabs are trimmed",
            "[\xC2\xA0"
            "A]\r\nk=\xC2\xA0v\xE2\x80\x83\r\n\tt\t=\t x \t\r\n",
            {},
            "[\xC2\xA0"
            "A]\r\nk=\xC2\xA0v\xE2\x80\x83\r\n\tt\t=\t x \t\r\n",
            { { "\u00A0A", "k", "", "\u00A0v\u2003" }, { "\u00A0a", "T", "", "x" },
                { "A", "k", "none", "none" } } },
        { "a non-breaking space written stays", none, { { Change::Write, "A", "k", "\u00A0v\u00A0" } },
            "[A]\r\nk=\xA0v\xA0\r\n", { { "A", "k", "", "\u00A0v\u00A0" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is reset for every case, so no case sees what an earlier one left behind.
        put(c.before);
        for (const Change& change : c.changes) {
            apply(change, path());
        }
        // The byte comparison comes first, so a difference in layout is reported even when the
        // reads still match.
        EXPECT_EQ(content(), c.after);
        for (const Read& read : c.reads) {
            // Some cases hold several reads, so section and key are streamed to tell which one
            // failed.
            EXPECT_EQ(ReadINI(read.section, read.key, read.defaultValue, path()), read.expected)
                << read.section.toStdString() << " " << read.key.toStdString();
        }
    }
}

TEST_F(IniTest, ReadsValuesAsTheProfileFunctionsDeliver)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        QString section;
        QString key;
        QString defaultValue;
        QString expected;
    };
    // Worked example: "Quoted" holds two blanks, a quoted " a ", then two blanks. Trimming leaves
    // the quoted text, and stripping one pair of quotes gives " a ". The line before [Current] and
    // the second section, [current], are both shadowed in the reads below.
    const QByteArray routes = "k=top\r\n[Current]\r\nLoaded = \t Usa1 \r\nZip=\r\nQuoted=  \" a \"  \r\n"
                              "Single='b'\r\nTwice=\"\"c\"\"\r\nOdd=\"d'\r\nLone=\"\r\nEq=a=b\r\nname=x\r\n"
                              "NAME=second\r\n[current]\r\nOther=hidden\r\n";
    const Case cases[] = {
        { "missing file", std::nullopt, "Current", "Loaded", "No Data!", "No Data!" },
        { "missing section", routes, "Versions", "Loaded", "No Data!", "No Data!" },
        { "missing key", routes, "Current", "Temp", "No Data!", "No Data!" },
        { "missing key, empty default", routes, "Current", "Temp", "", "" },
        { "stored empty value beats the default", routes, "Current", "Zip", "No Data!", "" },
        { "blanks around the value", routes, "Current", "Loaded", "", "Usa1" },
        { "names case-blind, blanks in the call", routes, " cURRENT ", "loaded ", "", "Usa1" },
        { "one pair of double quotes, inner blanks kept", routes, "Current", "Quoted", "", " a " },
        { "single quotes", routes, "Current", "Single", "", "b" },
        { "only one pair removed", routes, "Current", "Twice", "", "\"c\"" },
        { "unmatched quotes kept", routes, "Current", "Odd", "", "\"d'" },
        { "a lone quote kept", routes, "Current", "Lone", "", "\"" },
        { "value after the first \"=\"", routes, "Current", "Eq", "", "a=b" },
        { "first key of a name", routes, "Current", "NAME", "", "x" },
        { "first section of a name", routes, "Current", "Other", "none", "none" },
        { "lines before any section belong to none", routes, "", "k", "none", "none" },
        { "LF line ends", "[A]\nk=v\n", "A", "k", "", "v" },
        { "byte-order mark before the first section", "\xEF\xBB\xBF[A]\r\nk=v", "A", "k", "", "v" },
        { "UTF-8 text", "[Zürich]\r\nName=Zürich Hbf\r\n", "zürich", "name", "", "Zürich Hbf" },
        { "names beyond ASCII case-blind", "[ZÜRICH]\r\n Änderung =1\r\n", "zürich", "ÄNDERUNG", "", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // put with nullopt deletes the file, which gives the "missing file" case.
        put(c.file);
        EXPECT_EQ(ReadINI(c.section, c.key, c.defaultValue, path()), c.expected);
    }
}

// Reads keep the parsed document while the file is unchanged; each check
// below runs many times over so that writes fall within one timestamp tick.
TEST_F(IniTest, ReadsSeeEveryWriteAtOnce)
{
    // The same file reached through "./" and different capitals. The assertions require reads and
    // writes under either spelling to see each other.
    const QString otherSpelling = m_dir.path() + "/./TEST.INI";
    // Values cycle through 0-9, so every rewrite keeps the file the same length and only its
    // content changes.
    for (int i = 0; i < 50; ++i) {
        const QString value = QString::number(i % 10);
        WriteINI("A", "k", value, path());
        ASSERT_EQ(ReadINI("A", "k", "", path()), value);
        ASSERT_EQ(ReadINI("a", "K", "", otherSpelling), value);

        // Writes through IniDocument directly rather than WriteINI, then checks that ReadINI under
        // the other spelling sees the new value.
        IniDocument document = *IniDocument::fromFile(otherSpelling);
        document.setValue("A", "k", "d" + value);
        ASSERT_TRUE(document.saveTo(otherSpelling));
        ASSERT_EQ(ReadINI("A", "k", "", path()), "d" + value);

        // Another program rewrites the file in place, keeping its size.
        put("[A]\r\nk=e" + value.toUtf8() + "\r\n");
        ASSERT_EQ(ReadINI("A", "k", "", path()), "e" + value);
        // A third route to the same file, through FileSystem::writeFile.
        ASSERT_TRUE(FileSystem::writeFile(path(), "[A]\r\nk=f" + value.toUtf8() + "\r\n"));
        ASSERT_EQ(ReadINI("A", "k", "", otherSpelling), "f" + value);
    }
    // Once the file is removed, the default must come back rather than a value from an earlier
    // parse.
    ASSERT_TRUE(FileSystem::removeFile(path()));
    EXPECT_EQ(ReadINI("A", "k", "gone", path()), "gone");
}

TEST_F(IniTest, ReadsAtMost2047Characters)
{
    const QString exact(2047, u'x');
    const QString longer = exact + "yz";
    WriteINI("A", "exact", exact, path());
    WriteINI("A", "long", longer, path());
    EXPECT_EQ(ReadINI("A", "exact", "", path()), exact);
    // The 2049-character value reads back cut to its first 2047 characters.
    EXPECT_EQ(ReadINI("A", "long", "", path()), exact);
    // A default that is returned is cut to the same limit.
    EXPECT_EQ(ReadINI("A", "missing", longer, path()), exact);
    // A character outside the basic plane is never split in half.
    const QString wide = QString(2046, u'x') + QString::fromUcs4(U"\U0001F682");
    WriteINI("A", "wide", wide, path());
    // wide is 2046 'x' plus one surrogate pair, 2048 UTF-16 units in all. Cutting at 2047 would
    // split the pair, so only the 2046 'x' come back.
    EXPECT_EQ(ReadINI("A", "wide", "", path()), QString(2046, u'x'));
}

TEST_F(IniTest, UnwritableFilesStayAsTheyWere)
{
    const QByteArray before = "[A]\r\nx=1\r\n";
    put(before);
    // Every change below must fail quietly and leave the bytes exactly as put wrote them, while
    // reads still work.
    ASSERT_TRUE(FileSystem::setReadOnly(path(), true));
    WriteINI("A", "x", "2", path());
    WriteINI("B", "y", "3", path());
    DeleteINIKey("A", "x", path());
    DeleteINISection("A", path());
    EXPECT_EQ(content(), before);
    EXPECT_EQ(ReadINI("A", "x", "", path()), "1");

    // Writing into a folder that does not exist must not create that folder.
    WriteINI("A", "x", "1", m_dir.path() + "/missing/test.ini");
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/missing"));

    // A folder in the file's place can be neither read nor replaced.
    ASSERT_TRUE(FileSystem::makeFolder(path("folder.ini")));
    WriteINI("A", "x", "1", path("folder.ini"));
    EXPECT_EQ(ReadINI("A", "x", "default", path("folder.ini")), "default");
    // The failed write must not have replaced the folder with a file.
    EXPECT_TRUE(FileSystem::isFolder(path("folder.ini")));
}

TEST_F(IniTest, DocumentRoundTripsBytesItDoesNotChange)
{
    // Packs in a byte-order mark, a comment, a line before any section, mixed line ends, a padded
    // section header, a quoted value, lines without "=", an unclosed "[", bytes that are not valid
    // UTF-8, and no final line end.
    const QByteArray odd = "\xEF\xBB\xBF; header comment\r\nstray\n\r\n[ A ]  \r\n  k = \"v\" \n"
                           "no equals here\r\n[Broken\r\n=\r\n\xFF\xFE raw=bytes\r\n[B]\r\nlast=line";
    IniDocument document = IniDocument::fromBytes(odd);
    // Parsing and serializing without changes must give the input back byte for byte.
    EXPECT_EQ(document.toBytes(), odd);
    // " A " matches "a" and " k " matches "K" after trimming and case folding, and the quotes
    // around v are stripped.
    EXPECT_EQ(document.value("a", "K"), "v");
    EXPECT_FALSE(document.hasSection("broken"));
    EXPECT_FALSE(document.removeKey("A", "absent"));
    // Fails because [B] already exists once the name is trimmed and compared case-blind. Like the
    // failed removeKey, it leaves the bytes unchanged, as the next check confirms.
    EXPECT_FALSE(document.addSection(" b"));
    EXPECT_EQ(document.toBytes(), odd);
}

TEST_F(IniTest, DocumentHandlesManyKeysSavedOnce)
{
    IniDocument document;
    // 20000 keys spread over S0 to S6 by i % 7.
    for (int i = 0; i < 20000; ++i) {
        document.setValue(QString("S%1").arg(i % 7), QString("Key%1").arg(i), QString::number(i));
    }
    for (int i = 0; i < 20000; i += 2) {
        // Removes every even i, spelled with other capitals, so the lookup must be case-blind.
        document.removeKey(QString("s%1").arg(i % 7), QString("KEY%1").arg(i));
    }
    ASSERT_TRUE(document.saveTo(path()));
    // Key10 went to S3 (10 % 7 = 3) and, being even, was removed.
    EXPECT_EQ(ReadINI("S3", "Key10", "gone", path()), "gone");
    // 19999 = 7 × 2857, so Key19999 sits in S0 and, being odd, stays.
    EXPECT_EQ(ReadINI("S0", "Key19999", "", path()), "19999");
    const QByteArray saved = *content();
    // S0 gets Key0, Key7, Key14, Key21 and so on. Removing the even ones leaves Key7 then Key21
    // first, and S0 is the first section written.
    EXPECT_TRUE(saved.startsWith("[S0]\r\nKey7=7\r\nKey21=21\r\n"));
}

} // namespace
