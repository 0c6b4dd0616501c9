#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The simulator's own text files (track, consist, service, activity files)
// are mostly stored as UTF-16LE with a byte-order mark; older or hand-edited
// ones are 8-bit text. Readers decode them here before they search for a
// keyword, so a UTF-16 file does not hide its names behind NUL bytes.
namespace SimulatorText {

// Decodes by the byte-order mark (UTF-16LE, UTF-16BE, UTF-8; the mark itself
// is dropped). Without one: UTF-8 when the bytes are valid UTF-8, else
// Latin-1, one character per byte.
QString decode(const QByteArray& bytes);

// The decoded text of a whole file; nothing when it cannot be read.
std::optional<QString> readFile(const QString& path);

} // namespace SimulatorText
