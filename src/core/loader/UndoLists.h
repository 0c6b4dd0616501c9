#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The two undo lists of the last load in the settings folder: current.hvl
// names every file the load placed in the slot, default.hvl every backup it
// made of a slot file it was about to overwrite. One path per line, CR LF
// after each, read back whole: a line is a literal name, never a pattern, and
// is never trimmed. The text follows TextEncoding, so that a name in any
// script is undone as it was placed.
namespace UndoLists {

QString currentFile();
QString defaultFile();

// The lines of a list; none when the file is missing or unreadable.
QStringList read(const QString& file);
// Replaces the list with these lines; false when it cannot be written.
bool write(const QString& file, const QStringList& lines);

// The path a list line names when it lies inside the slot folder: the line
// begins with the slot folder and "\" (case-blind, either separator) and the
// rest is a safe relative path. Lines are file content, so anything else is
// not ours to touch.
std::optional<QString> insideSlot(const QString& slotFolder, const QString& line);

// The restore path of a backup: "hv-bak-" dropped from the front of its file
// name (case-sensitive); nothing when the file name does not carry it.
std::optional<QString> restorePath(const QString& backupPath);

// Deletes every file that current.hvl names inside the slot, then empties the
// list when every delete succeeded. Returns the number of files that could
// not be deleted.
int deletePlacedFiles(const QString& slotFolder);

// Puts back every backup that default.hvl names inside the slot: renamed to
// its restore path, or dropped when that path is taken again. Runs after
// deletePlacedFiles, so the placed files are gone first; empties the list when
// every backup was dealt with. Returns the number of backups that could be
// neither put back nor dropped.
int restoreBackups(const QString& slotFolder);

} // namespace UndoLists
