#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

// Windows path strings on a Linux disk.
//
// The program composes and compares paths as Windows strings ("C:\Program
// Files\...", program folder + "\routes\"); this module is the one place where
// such a string becomes a native path. Both "\" and "/" separate components, a
// native absolute path ("/home/...") is accepted anywhere a folder is, a drive
// letter maps through a Wine prefix's dosdevices, and every component is
// matched case-blind: exactly if it exists, else the first case-insensitive
// match in sorted order, else as written (so new folders merge into an existing
// "ROUTES" instead of creating "Routes" beside it).
namespace WinPath {

// Drive letters. By default "X:" maps to $WINEPREFIX/dosdevices/x: (prefix
// ~/.wine when unset); tests map drives explicitly.
void setWinePrefix(const QString& nativePrefix);
void mapDrive(QChar letter, const QString& nativeFolder);
void resetDriveMapping();
// The native folder of the Wine prefix the drives come from.
QString winePrefix();

// True for "X:\..." (or "X:/...") and for a native absolute path.
bool isAbsolute(const QString& path);

// The native path a Windows or native absolute path names, resolved
// case-blind; empty when it cannot be mapped (relative, unmapped drive, UNC).
QString toNative(const QString& path);

// The Windows form ("X:\...") of a native absolute path that lies inside a
// drive's folder, the drive whose folder holds it most closely winning (so
// "C:" over a "Z:" that maps the whole disk); links are followed on both
// sides. Any other text comes back as it is.
QString fromNative(const QString& nativePath);

// A path as a message names it, in one form, so that the user can find it by
// hand: a native path with every separator "/", a drive path with every
// separator "\". Any other text (a web address, a relative name) comes back
// as it is. Nothing is resolved on the disk.
QString forDisplay(const QString& path);

// Path components after the root, with "." dropped; ".." is kept as given.
QStringList components(const QString& path);
// The components with ".." taken on the text, as Windows does: each drops the
// component before it, and at the root it stays at the root.
QStringList resolvedComponents(const QString& path);

// Text helpers on path strings, separator-blind.
QString fileName(const QString& path); // last component
QString parentOf(const QString& path); // everything before the last separator
QString join(const QString& folder, const QString& name); // exactly one "\" between

// Case-blind comparison as the product's file system does it: each character
// upper-cased on its own. The fold is the key under which names are equal;
// lessCaseBlind orders by it, names equal under it by their exact text.
QString foldCase(const QString& name);
bool lessCaseBlind(const QString& a, const QString& b);

// Joins a name that came from outside (archive entry, file content, script
// line, route key, user choice) onto a folder. Refuses (nullopt) an empty name,
// an absolute path, a drive letter, a ".." component, a NUL or a control
// character; "." components and repeated separators are dropped. The result
// uses "\" separators and stays inside the folder.
std::optional<QString> safeJoin(const QString& folder, const QString& outsideName);

// The resolver's directory cache. Every write of the file-system layer keeps
// it true; a directory changed by anybody else is re-read when its
// modification time moves. Exposed for the layer's own writers and tests.
void noteCreated(const QString& nativePath);
void noteRemoved(const QString& nativePath);
// Files (never folders) the layer deleted from one folder, noted at once.
void noteFilesRemoved(const QString& nativeFolder, const QStringList& names);
void clearCache();

} // namespace WinPath
