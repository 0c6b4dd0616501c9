#pragma once

#include "core/common/IniDocument.h"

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

// A fresh record: the five sections in their fixed order, each a section
// line followed by a line "=".
IniDocument fresh();

// A zip set aside: its "ADD:" key leaves [Added routes], then prefix + key +
// ".zip" is written into the section.
void setAside(IniDocument& report, const QString& section, const QString& prefix, const QString& key);

// A route filed into the library as key + ".svz".
void filed(IniDocument& report, const QString& key);

// A route new to the library, written once its index entries are made.
void added(IniDocument& report, const QString& key);

} // namespace RouteReport
