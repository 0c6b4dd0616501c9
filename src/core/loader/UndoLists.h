#pragma once

#include <QSet>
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
[[nodiscard]] bool write(const QString& file, const QStringList& lines);

// The path a list line names when it lies inside the slot folder: the line
// begins with the slot folder and "\" (case-blind, either separator) and the
// rest is a safe relative path. Lines are file content, so anything else is
// not ours to touch.
std::optional<QString> insideSlot(const QString& slotFolder, const QString& line);

// The slot paths current.hvl names, case-folded (WinPath::foldCase).
QSet<QString> listedInSlot(const QString& slotFolder);

// The backup a load makes of a slot file before it overwrites it: "hv-bak-"
// in front of the file name, in the same folder.
QString backupPath(const QString& path);

// The restore path of a backup: "hv-bak-" dropped from the front of its file
// name (case-sensitive); nothing when the file name does not carry it.
std::optional<QString> restorePath(const QString& backupPath);

// A file name that a backup could have, in any letter case: on this
// case-blind disk a file placed under it would overwrite the backup.
bool isBackupName(const QString& fileName);

struct [[nodiscard]] Undone {
    QString failure; // a list could not be rewritten: the pass stops
    int stayed = 0; // files that could not be deleted or put back
};

// Undoes the last load: deletes every file that current.hvl names inside the
// slot, then puts back every backup that default.hvl names there (renamed to
// its restore path, or dropped when that path is taken again). What could not
// be undone stays listed, and so does the backup of a placed file that could
// not be deleted; everything else leaves the lists.
Undone undoLastLoad(const QString& slotFolder);

} // namespace UndoLists
