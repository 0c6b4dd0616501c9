#pragma once

#include <QString>

// The record of one Add Routes run, routereport.ini in misc_info: five
// sections laid out by the pre-pass, then one key with an empty value per zip.
namespace RouteReport {

inline const QString AddedRoutes = QStringLiteral("Added routes");
inline const QString ManualInstall = QStringLiteral("Manual install");
inline const QString PatchOrOther = QStringLiteral("Patch or other");
inline const QString BadZips = QStringLiteral("Bad zips");
inline const QString AllInstalled = QStringLiteral("All installed");

inline const QString Added = QStringLiteral("ADD:");
inline const QString Exe = QStringLiteral("EXE:");
inline const QString Misc = QStringLiteral("MSC:");
inline const QString Bad = QStringLiteral("BAD:");
inline const QString All = QStringLiteral("ALL:");

// The file's path under the program folder.
QString file();

// Deletes the file and writes its five sections in their fixed order, each a
// section line followed by a line "=".
void create(const QString& reportFile);

// A zip set aside: its "ADD:" key leaves [Added routes], then prefix + key +
// ".zip" is written into the section.
void setAside(const QString& reportFile, const QString& section, const QString& prefix, const QString& key);

// A route filed into the library as key + ".svz", written as its archive
// lands there.
void filed(const QString& reportFile, const QString& key);

// A route new to the library, written once its index entries are made.
void added(const QString& reportFile, const QString& key);

} // namespace RouteReport
