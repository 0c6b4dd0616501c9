#include "core/common/TextEncoding.h"

#include "core/common/FileSystem.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace TextEncoding {
namespace {

const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LEMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BEMark = QByteArrayLiteral("\xFE\xFF");

// Bytes 0x80 to 0x9F of code page 1252. The five bytes it leaves undefined
// stand for the control character of the same number, as Windows converts
// them, so that every byte of a cp1252 file comes back as it was.
// clang-format off
constexpr std::array<char16_t, 32> Cp1252High {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};
// clang-format on

constexpr quint64 AsciiMask = 0x8080808080808080;

bool inRange(uchar byte, uchar low, uchar high)
{
    return byte >= low && byte <= high;
}

// The first byte from at on that is not ASCII, or end. Most text is ASCII:
// eight bytes at a time while no high bit is set.
const uchar* skipAscii(const uchar* at, const uchar* end)
{
    quint64 word = 0;
    while (end - at >= qsizetype(sizeof word) && (std::memcpy(&word, at, sizeof word), word & AsciiMask) == 0)
        at += sizeof word;
    while (at < end && *at < 0x80)
        ++at;
    return at;
}

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* at = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = at + bytes.size();
    while ((at = skipAscii(at, end)) < end) {
        const uchar lead = *at;
        qsizetype length = 0;
        uchar secondLow = 0x80;
        uchar secondHigh = 0xBF;
        if (inRange(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (inRange(lead, 0xE0, 0xEF)) {
            length = 3;
            if (lead == 0xE0)
                secondLow = 0xA0;
            else if (lead == 0xED)
                secondHigh = 0x9F;
        } else if (inRange(lead, 0xF0, 0xF4)) {
            length = 4;
            if (lead == 0xF0)
                secondLow = 0x90;
            else if (lead == 0xF4)
                secondHigh = 0x8F;
        } else {
            return false;
        }
        if (end - at < length || !inRange(at[1], secondLow, secondHigh))
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if (!inRange(at[i], 0x80, 0xBF))
                return false;
        }
        at += length;
    }
    return true;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        *out++ = inRange(byte, 0x80, 0x9F) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// The UTF-8 text in cp1252; nothing when it holds a character cp1252 has no
// byte for. Text of ASCII alone is the same in both and is shared, not copied.
std::optional<QByteArray> cp1252FromUtf8(const QByteArray& text)
{
    const auto* start = reinterpret_cast<const uchar*>(text.constData());
    const auto* end = start + text.size();
    const auto* at = skipAscii(start, end);
    if (at == end)
        return text;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const qsizetype ascii = at - start;
    std::memcpy(bytes.data(), text.constData(), ascii);
    char* out = bytes.data() + ascii;
    while (at < end) {
        const uchar lead = *at;
        if (lead < 0x80) {
            *out++ = char(lead);
            ++at;
            continue;
        }
        // Every character cp1252 holds is two or three bytes long in UTF-8,
        // and the text is well-formed.
        char16_t unit = 0;
        if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2) {
            unit = char16_t(((lead & 0x1F) << 6) | (at[1] & 0x3F));
            at += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && end - at >= 3) {
            unit = char16_t(((lead & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
            at += 3;
        } else {
            return std::nullopt;
        }
        if (unit >= 0xA0 && unit <= 0xFF) {
            *out++ = char(unit);
            continue;
        }
        const auto* found = std::find(Cp1252High.begin(), Cp1252High.end(), unit);
        if (found == Cp1252High.end())
            return std::nullopt;
        *out++ = char(0x80 + (found - Cp1252High.begin()));
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeUtf16(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QByteArray markOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8WithMark:
        return Utf8Mark;
    case Encoding::Utf16LE:
        return Utf16LEMark;
    case Encoding::Utf16BE:
        return Utf16BEMark;
    case Encoding::Utf8:
    case Encoding::Cp1252:
        break;
    }
    return {};
}

QString decodeAs(Encoding encoding, QByteArrayView text)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8WithMark:
        return QString::fromUtf8(text);
    case Encoding::Utf16LE:
        return decodeUtf16(QStringConverter::Utf16LE, text);
    case Encoding::Utf16BE:
        return decodeUtf16(QStringConverter::Utf16BE, text);
    case Encoding::Cp1252:
        break;
    }
    return fromCp1252(text);
}

} // namespace

Encoding detect(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf16LEMark))
        return Encoding::Utf16LE;
    if (bytes.startsWith(Utf16BEMark))
        return Encoding::Utf16BE;
    if (bytes.startsWith(Utf8Mark))
        return Encoding::Utf8WithMark;
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp1252;
}

Utf8Text toUtf8(const QByteArray& bytes)
{
    const Encoding encoding = detect(bytes);
    switch (encoding) {
    case Encoding::Utf8:
        return { bytes, encoding };
    case Encoding::Utf8WithMark:
        return { bytes.sliced(Utf8Mark.size()), encoding };
    default:
        return { decodeAs(encoding, QByteArrayView(bytes).sliced(markOf(encoding).size())).toUtf8(),
            encoding };
    }
}

QByteArray fromUtf8(const QByteArray& text, Encoding readIn)
{
    switch (readIn) {
    case Encoding::Utf8WithMark:
        return Utf8Mark + text;
    case Encoding::Utf16LE:
        return Utf16LEMark + encodeUtf16(QStringConverter::Utf16LE, QString::fromUtf8(text));
    case Encoding::Utf16BE:
        return Utf16BEMark + encodeUtf16(QStringConverter::Utf16BE, QString::fromUtf8(text));
    case Encoding::Utf8:
    case Encoding::Cp1252:
        break;
    }
    // Bytes that would also read as valid UTF-8 would come back as other text
    // ("É®" is C9 AE, read as "ɮ"): the reader decides for the whole file, and
    // so does the writer. Text of ASCII alone is the same bytes either way.
    const std::optional<QByteArray> cp1252 = cp1252FromUtf8(text);
    if (!cp1252 || (cp1252->size() != text.size() && isValidUtf8(*cp1252)))
        return text;
    return *cp1252;
}

QString decode(const QByteArray& bytes)
{
    const Encoding encoding = detect(bytes);
    return decodeAs(encoding, QByteArrayView(bytes).sliced(markOf(encoding).size()));
}

QString decodeFileName(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCp1252(bytes);
}

std::optional<QString> readFile(const QString& path)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

bool writeFile(const QString& path, const QString& text)
{
    const std::optional<QByteArray> now = FileSystem::readFile(path);
    const Encoding encoding = now ? detect(*now) : Encoding::Utf8;
    return FileSystem::writeFile(path, fromUtf8(text.toUtf8(), encoding));
}

bool appendFile(const QString& path, const QString& text)
{
    const std::optional<QByteArray> now = FileSystem::readFile(path);
    const Utf8Text held = now ? toUtf8(*now) : Utf8Text {};
    const QByteArray whole = fromUtf8(held.text + text.toUtf8(), held.encoding);
    // The new text goes at the end unless the whole file changes encoding.
    if (!now || whole.startsWith(*now))
        return FileSystem::appendFile(path, whole.sliced(now ? now->size() : 0));
    return FileSystem::writeFile(path, whole);
}

} // namespace TextEncoding
