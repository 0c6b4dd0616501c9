#pragma once

#include <QString>

// The folder the program runs from; every path of the program's own is this
// folder followed by a fixed tail beginning with "\".
namespace ProgramFolder {

// Set once at start-up (the executable's folder); tests set their fixture's.
void set(const QString& folder);
QString path();

// path() + tail; the tail starts with "\".
QString file(const QString& tail);

// The folder of the settings, index and undo-list files.
inline QString settingsFolder()
{
    return file(QStringLiteral("\\resources\\Do_Not_Delete!"));
}
inline QString miscInfo()
{
    return file(QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info"));
}
inline QString settingsFile()
{
    return file(QStringLiteral("\\resources\\Do_Not_Delete!\\hvsv.ini"));
}
inline QString indexFile()
{
    return file(QStringLiteral("\\resources\\Do_Not_Delete!\\routes.ini"));
}
inline QString libraryFolder()
{
    return file(QStringLiteral("\\routes"));
}
inline QString helpFile()
{
    return file(QStringLiteral("\\resources\\files\\help.hlp"));
}

} // namespace ProgramFolder
