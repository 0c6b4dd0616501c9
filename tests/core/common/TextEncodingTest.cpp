#include "core/common/TextEncoding.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"
#include "core/loader/CustomScriptCommands.h"
#include "core/loader/StockFileList.h"
#include "core/loader/UndoLists.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// One file's text in each encoding, as the program finds it and as it must
// leave it after gaining a line cp1252 can hold and, then, one it cannot.
struct Encoded {
    const char* label;
    QString text;
    QByteArray bytes;
    QByteArray withHoldable;
    QByteArray withForeign;
};

const QString Holdable = QStringLiteral("Next=\u2018\u0178\u2019\r\n");
const QString Foreign = QStringLiteral("Last=\u99C5\r\n");

// A text that UTF encodings hold, written as an INI section: it also serves
// as undo list, stock list, script and simulator file.
Encoded inUtf(const char* label, const std::function<QByteArray(const QString&)>& encode)
{
    const QString text
        = QStringLiteral("[\u017Dilina]\r\nName=\u0412\u043E\u043A\u0437\u0430\u043B \u99C5\r\n");
    return { label, text, encode(text), encode(text + Holdable), encode(text + Holdable + Foreign) };
}

std::vector<Encoded> encodings()
{
    // Code page 1252 as Windows writes it: 0x80 to 0x9F are printable
    // characters, and a byte it leaves undefined (0x81) comes back as it was.
    const QByteArray cp1252 = "[Z\xFCrich]\r\nName=Chur \x96 \x80"
                              "5\x85\x92\x81\r\n";
    const QString cp1252Text
        = QStringLiteral("[Z\u00FCrich]\r\nName=Chur \u2013 \u20AC5\u2026\u2019\u0081\r\n");
    return {
        inUtf("UTF-8", [](const QString& text) { return text.toUtf8(); }),
        inUtf("UTF-8 with mark", [](const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }),
        inUtf("UTF-16LE", [](const QString& text) { return utf16(text, false); }),
        inUtf("UTF-16BE", [](const QString& text) { return utf16(text, true); }),
        // Written by an earlier version, or by hand: saved as Windows reads it.
        { "UTF-8 that cp1252 holds", cp1252Text, cp1252Text.toUtf8(), cp1252 + "Next=\x91\x9F\x92\r\n",
            (cp1252Text + Holdable + Foreign).toUtf8() },
        // Gaining a character cp1252 lacks turns the whole file into UTF-8.
        { "cp1252", cp1252Text, cp1252, cp1252 + "Next=\x91\x9F\x92\r\n",
            (cp1252Text + Holdable + Foreign).toUtf8() },
    };
}

class TextEncodingTest : public ::testing::Test {
protected:
    QString file() const { return m_temp.path() + QStringLiteral("/list.hvl"); }
    void put(const QByteArray& bytes) const { ASSERT_TRUE(FileSystem::writeFile(file(), bytes)); }
    QByteArray bytes() const { return FileSystem::readFile(file()).value_or("<missing>"); }

    TempFolder m_temp;
};

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

TEST_F(TextEncodingTest, EveryKindOfFileReadsEachEncoding)
{
    for (const Encoded& e : encodings()) {
        SCOPED_TRACE(e.label);
        put(e.bytes);
        const QStringList lines = linesOf(e.text);
        const QString name = lines[1].mid(5);
        EXPECT_EQ(TextEncoding::readFile(file()), e.text) << "simulator text";
        EXPECT_EQ(ReadINI(lines[0].mid(1).chopped(1), QStringLiteral("Name"), {}, file()), name) << "INI";
        EXPECT_EQ(UndoLists::read(file()), lines) << "undo list";
        EXPECT_EQ(StockFileList::read(file()), lines) << "stock list";
        EXPECT_EQ(CustomScriptCommands::linesOf(e.bytes).mid(0, 2), lines) << "script";
    }
}

TEST_F(TextEncodingTest, OwnFilesAreSavedInTheirEncodingUntilItCannotHoldTheirText)
{
    // The INI layer, the undo lists and the logs each append the same lines.
    using Append = std::function<void(const QString& section, const QString& line)>;
    const std::vector<std::pair<const char*, Append>> writers {
        { "INI",
            [this](const QString& section, const QString& line) {
                WriteINI(section, line.section(u'=', 0, 0), line.section(u'=', 1), file());
            } },
        { "undo list",
            [this](const QString&, const QString& line) {
                ASSERT_TRUE(UndoLists::write(file(), UndoLists::read(file()) << line));
            } },
        { "log",
            [this](const QString&, const QString& line) {
                ASSERT_TRUE(TextEncoding::appendFile(file(), line + QStringLiteral("\r\n")));
            } },
    };
    for (const auto& [kind, append] : writers) {
        for (const Encoded& e : encodings()) {
            SCOPED_TRACE(std::string(kind) + ", " + e.label);
            put(e.bytes);
            const QString section = linesOf(e.text)[0].mid(1).chopped(1);
            append(section, Holdable.chopped(2));
            EXPECT_EQ(bytes(), e.withHoldable);
            append(section, Foreign.chopped(2));
            EXPECT_EQ(bytes(), e.withForeign);
        }
    }
}

TEST_F(TextEncodingTest, AFailedWriteLeavesTheFileAsItWas)
{
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> writers {
        { "INI",
            [this](const QString& value) {
                IniDocument document = *IniDocument::fromFile(file());
                document.setValue(QStringLiteral("Z\u00FCrich"), QStringLiteral("Name"), value);
                return document.saveTo(file());
            } },
        { "text", [this](const QString& value) { return TextEncoding::writeFile(file(), value); } },
        { "log", [this](const QString& value) { return TextEncoding::appendFile(file(), value); } },
    };
    const Encoded cp1252 = encodings().back();
    for (const auto& [kind, write] : writers) {
        // Once in cp1252, once rewriting the whole file as UTF-8.
        for (const QString& value : { QStringLiteral("\u2018"), QStringLiteral("\u99C5") }) {
            SCOPED_TRACE(std::string(kind) + ", " + value.toStdString());
            put(cp1252.bytes);
            const FileSystem::FailingOperation fault(FileSystem::Operation::Write, 1);
            EXPECT_FALSE(write(value));
            EXPECT_EQ(bytes(), cp1252.bytes);
            EXPECT_EQ(ReadINI(QStringLiteral("Z\u00FCrich"), QStringLiteral("Name"), {}, file()),
                linesOf(cp1252.text)[1].mid(5));
        }
    }
}

// The text whose cp1252 bytes are the UTF-8 of a code point: for U+0080 to
// U+07FF every pair of an accented capital or "\u00DF" and a character of 0x80
// to 0xBF; beyond, a lead of 0xE0 to 0xF4 and its continuation bytes.
QString cp1252ReadingAsUtf8Of(char32_t codePoint)
{
    QString text;
    for (const char byte : QString::fromUcs4(&codePoint, 1).toUtf8())
        text += TextEncoding::decode(QByteArray(1, byte)); // a lone high byte is cp1252
    return text;
}

TEST_F(TextEncodingTest, TextWhoseCp1252BytesReadAsUtf8IsWrittenInUtf8)
{
    std::vector<char32_t> codePoints;
    for (char32_t c = 0x80; c <= 0x7FF; ++c)
        codePoints.push_back(c);
    for (const char32_t c : { 0x800, 0x2019, 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x1F682, 0x10FFFF })
        codePoints.push_back(c);

    // The text stands as a value, a section name and a key name in turn.
    const struct {
        const char* place;
        std::function<std::array<QString, 3>(const QString&)> sectionKeyValue;
    } places[] = {
        { "value",
            [](const QString& text) {
                return std::array<QString, 3> { "A", "k", text };
            } },
        { "section",
            [](const QString& text) {
                return std::array<QString, 3> { text, "k", "v" };
            } },
        { "key",
            [](const QString& text) {
                return std::array<QString, 3> { "A", text, "v" };
            } },
    };
    for (const auto& place : places) {
        QStringList misread;
        QStringList doubled;
        for (const char32_t codePoint : codePoints) {
            const QString text = u'<' + cp1252ReadingAsUtf8Of(codePoint) + u'>';
            const auto [section, key, value] = place.sectionKeyValue(text);
            IniDocument written;
            written.setValue(section, key, value);
            const QByteArray bytes = written.toBytes();
            IniDocument read = IniDocument::fromBytes(bytes);
            const QString label = QString::number(uint(codePoint), 16);
            if (read.value(section, key) != value
                || bytes != ('[' + section + "]\r\n" + key + '=' + value + "\r\n").toUtf8())
                misread.append(label);
            read.setValue(section, key, value);
            if (read.toBytes() != bytes)
                doubled.append(label);
        }
        SCOPED_TRACE(place.place);
        EXPECT_EQ(misread.size(), 0) << "misread: " << misread.join(u' ').toStdString();
        EXPECT_EQ(doubled.size(), 0) << "written twice: " << doubled.join(u' ').toStdString();
    }
}

TEST_F(TextEncodingTest, NewFilesAreCp1252UnlessItCannotHoldThemAndAMarkCountsOnlyAtTheStart)
{
    // Each writer makes a new file holding one line after its own framing.
    const struct {
        const char* kind;
        QByteArray framing;
        std::function<bool(const QString&)> write;
    } writers[] = {
        { "undo list", "", [this](const QString& line) { return UndoLists::write(file(), { line }); } },
        { "INI", "[A]\r\nk=",
            [this](const QString& line) {
                return WriteINI(QStringLiteral("A"), QStringLiteral("k"), line, file());
            } },
        { "log", "",
            [this](const QString& line) {
                return TextEncoding::appendFile(file(), line + QStringLiteral("\r\n"));
            } },
    };
    const struct {
        QString line;
        QByteArray bytes;
    } lines[] = {
        { QStringLiteral("C:\\Hry\\Vlakov\u00FD Simul\u00E1tor \u017D\\Br\u00FCcke \u2013 Express"),
            "C:\\Hry\\Vlakov\xFD Simul\xE1tor \x8E\\Br\xFC"
            "cke \x96 Express" },
        { QStringLiteral("C:\\Hry\\\u99C5.s"), "C:\\Hry\\\xE9\xA7\x85.s" },
        // In cp1252 these would read back as "NESTL\u026E", "Gru\u07D6Linie", "\u2019" and "\U0001F682".
        { QStringLiteral("NESTL\u00C9\u00AE"), "NESTL\xC3\x89\xC2\xAE" },
        { QStringLiteral("Gru\u00DF\u2013Linie"), "Gru\xC3\x9F\xE2\x80\x93Linie" },
        { QStringLiteral("\u00E2\u20AC\u2122"), "\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2" },
        { QStringLiteral("\u00F0\u0178\u0161\u201A"), "\xC3\xB0\xC5\xB8\xC5\xA1\xE2\x80\x9A" },
        // Whether the bytes read as UTF-8 is decided for the whole file, as
        // the reader decides it: a lone accented letter keeps all in cp1252.
        { QStringLiteral("Z\u00FCrich \u2013 Linie"), "Z\xFCrich \x96 Linie" },
        { QStringLiteral("NESTL\u00C9\u00AE Z\u00FCrich"), "NESTL\xC9\xAE Z\xFCrich" },
    };
    for (const auto& writer : writers) {
        for (const auto& line : lines) {
            SCOPED_TRACE(std::string(writer.kind) + ", " + line.line.toStdString());
            ASSERT_TRUE(writer.write(line.line));
            EXPECT_EQ(bytes(), writer.framing + line.bytes + "\r\n");
            ASSERT_TRUE(FileSystem::removeFile(file()));
        }
    }

    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "empty", "", "" },
        { "mark further on", "ab\xFF\xFE", QStringLiteral("ab\u00FF\u00FE") },
        // Not UTF-8: overlong, surrogate, beyond U+10FFFF, cut short.
        { "overlong slash", "\xC0\xAF", QStringLiteral("\u00C0\u00AF") },
        { "encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC") },
        { "beyond the last code point", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u20AC\u20AC") },
        { "cut short", "x\xE9\xA7", QStringLiteral("x\u00E9\u00A7") },
        { "four bytes", "\xF0\x9F\x9A\x82", QString::fromUcs4(U"\U0001F682") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextEncoding::decode(c.bytes), c.text);
    }
}

} // namespace
