#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The one rule by which every text file is read and written, so that a name
// in any script survives the round trip through the program's files.
//
// Reading: a byte-order mark decides (UTF-16LE, UTF-16BE, UTF-8). Without
// one, the bytes are UTF-8 when they are valid UTF-8, else Windows code page
// 1252: that is how the files of an install made on Windows arrive, and how
// older or hand-edited simulator files are stored (most are UTF-16LE).
//
// Writing the program's own files (INI files, undo lists, its lists and
// logs) as Windows writes them: in cp1252 whenever it holds the whole text,
// so that the same folder reads right on Windows; the whole file in UTF-8
// when the text holds a character cp1252 cannot, so that no name ever becomes
// "?" and one file never mixes encodings; and in UTF-8 too when its cp1252
// bytes would read as valid UTF-8 (an accented capital or "ß" before one of
// "™®’–…", say), so that what is written reads back as the
// same text. This is decided from the text at each save. A file read with a
// byte-order mark keeps its encoding and mark.
//
// The limit of the reading rule: a file another program wrote in cp1252
// whose bytes happen to be valid UTF-8 is read as UTF-8. No rule tells it
// from the UTF-8 files earlier versions of this program wrote.
namespace TextEncoding {

enum class Encoding { Utf8, Utf8WithMark, Utf16LE, Utf16BE, Cp1252 };

Encoding detect(QByteArrayView bytes);

// The text of a file's bytes as UTF-8 without the mark, and the encoding it
// was read in. A UTF-8 file's bytes are shared, not copied: the program's own
// files may be large.
struct Utf8Text {
    QByteArray text;
    Encoding encoding = Encoding::Utf8;
};
Utf8Text toUtf8(const QByteArray& bytes);

// The bytes that save UTF-8 text read in the given encoding (Utf8 for a new
// file).
QByteArray fromUtf8(const QByteArray& text, Encoding readIn);

// The text of a file's bytes.
QString decode(const QByteArray& bytes);

// A file name's bytes as read on Windows: UTF-8 when they are valid UTF-8,
// else cp1252, as a route unzipped from an old zip holds them. A name has no
// byte-order mark.
QString decodeFileName(QByteArrayView bytes);

// The decoded text of a whole file; nothing when it cannot be read.
std::optional<QString> readFile(const QString& path);

// Replaces the text of one of the program's own files, saved by the rule
// above. False when it cannot be written; the file then keeps what it held.
[[nodiscard]] bool writeFile(const QString& path, const QString& text);

// Adds the text at the end of one of the program's own files (a log); a file
// whose encoding the rule above changes is rewritten whole. Creates the file,
// not its folder.
[[nodiscard]] bool appendFile(const QString& path, const QString& text);

} // namespace TextEncoding
