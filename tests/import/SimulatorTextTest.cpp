/*
 * Checks how SimulatorText turns raw bytes into text. A byte order mark at the very start chooses
 * UTF-16LE, UTF-16BE or UTF-8; without one, text that is valid UTF-8 is read as UTF-8, and
 * anything else is read one byte per character. readFile returns the decoded contents, is expected
 * to find a file named in other capitals, and returns an empty result for a missing file.
 */
#include "core/common/SimulatorText.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Writes each UTF-16 code unit as two bytes, the high byte first when bigEndian. For example,
// U+2013 gives 0x20 0x13 big-endian and 0x13 0x20 little-endian.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

TEST(SimulatorTextTest, DecodesByTheByteOrderMarkElseAsUtf8OrLatin1)
{
    const QString name = QStringLiteral("Name ( \"Z\u00fcrich \u2013 Chur\" )");
    struct Case {
        const char* label;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        { "UTF-16LE with mark", QByteArray("\xFF\xFE") + utf16(name, false), name },
        { "UTF-16BE with mark", QByteArray("\xFE\xFF") + utf16(name, true), name },
        { "UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + name.toUtf8(), name },
        { "UTF-8 without mark", name.toUtf8(), name },
        { "8-bit text", QByteArray("Name ( Z\xFCrich )"), QStringLiteral("Name ( Z\u00fcrich )") },
        { "empty", QByteArray(), QString() },
        // Only a mark at the very start counts.
        { "mark further on", QByteArray("ab\xFF\xFE"), QStringLiteral("ab\u00ff\u00fe") },
    };
    for (const Case& c : cases) {
        // Tags any failure with the case's label, since all cases share one assertion.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SimulatorText::decode(c.bytes), c.text);
    }
}

TEST(SimulatorTextTest, ReadsAWholeFile)
{
    TempFolder temp;
    temp.createFile(
        QStringLiteral("Alpine.trk"), QByteArray("\xFF\xFE") + utf16(QStringLiteral("Tr_RouteFile"), false));

    EXPECT_EQ(
        SimulatorText::readFile(temp.path() + QStringLiteral("/ALPINE.TRK")), QStringLiteral("Tr_RouteFile"));
    EXPECT_FALSE(SimulatorText::readFile(temp.path() + QStringLiteral("/missing.trk")));
}

} // namespace
