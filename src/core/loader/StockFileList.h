#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The shipped list copyfiles.hvl: the simulator's own files that every load
// slot starts with, one path relative to the simulator folder a line.
namespace StockFileList {

// The lines of the list, CR LF separated, untrimmed; none when it is missing.
QStringList read(const QString& listFile);

// Where a line's file goes, relative to the load slot: the line without its
// "TEMPLATE\" or "Routes\<stock route>\" prefix (exact letter case). None for
// a line without such a prefix: it names no place in the slot.
std::optional<QString> slotTail(const QString& line);

} // namespace StockFileList
