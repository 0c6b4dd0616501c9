/*
 * Turns simulator file bytes into text. A byte-order mark picks UTF-16LE, UTF-16BE or UTF-8 and is
 * stripped; without a mark, UTF-8 is tried and Latin-1 is the fallback. readFile is decode applied
 * to the file's bytes.
 */
#include "core/common/SimulatorText.h"

#include "core/common/FileSystem.h"

#include <QStringDecoder>

namespace SimulatorText {
namespace {

QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Stateless: each call decodes its bytes independently, with no carry-over.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE"))
        return decodeAs(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeAs(QStringConverter::Utf16BE, view.sliced(2));
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeAs(QStringConverter::Utf8, view.sliced(3));

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(view);
    // If any byte sequence is invalid UTF-8, the whole text is re-read as Latin-1. A lone E9 byte
    // thus becomes "é".
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

std::optional<QString> readFile(const QString& path)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace SimulatorText
