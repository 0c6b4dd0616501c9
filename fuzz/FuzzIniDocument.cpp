// Fuzz target for the INI reader: any bytes make a document, a document
// nobody changed gives back the text it was read from, and a value written
// reads back, also after the document is saved and read again.

#include "core/common/IniDocument.h"
#include "core/common/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// A name or value the profile functions keep as it is: no blanks at its
// ends, no "=", quotes, brackets or line breaks.
QString plainText(QByteArrayView bytes)
{
    QString text;
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 8))) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        text += QLatin1Char(letters[uchar(c) % (sizeof letters - 1)]);
    }
    return text.isEmpty() ? QStringLiteral("k") : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument document = IniDocument::fromBytes(bytes);
    const TextEncoding::Utf8Text text = TextEncoding::toUtf8(bytes);
    check(document.toBytes() == TextEncoding::fromUtf8(text.text, text.encoding));

    const QString section = plainText(bytes);
    const QString key = plainText(bytes.right(8));
    const QString value = plainText(bytes.mid(qsizetype(size / 2)));
    document.setValue(section, key, value);
    check(document.value(section, key) == value);
    check(IniDocument::fromBytes(document.toBytes()).value(section, key) == value);

    // Names callers pass may hold anything, line breaks included.
    const QString anyName = QString::fromUtf8(bytes.left(32));
    document.value(anyName, anyName);
    document.setValue(anyName, anyName, anyName);
    document.removeKey(anyName, anyName);
    document.removeSection(anyName);
    document.toBytes();
    return 0;
}
