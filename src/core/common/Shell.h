#pragma once

#include <QString>
#include <functional>

// The shell services the program asks for: open a document or web page with
// its default program, open the help, copy a file, find a special folder.
// Opening goes through a replaceable opener so that core stays free of the GUI
// and tests can record what would have opened; nothing is ever run through a
// shell command line. An opening answers whether it went, so that the user
// is told of what did not open.
namespace Shell {

// Receives a web address or "file:" URL as it is, or a native absolute path
// for a file or folder; returns whether it was handed to a program that opens
// it. The GUI installs one over the desktop's opener; until then nothing
// opens.
using Opener = std::function<bool(const QString& target)>;
void setOpener(Opener opener);

// How an opening went. target names what was to open as a message shows it,
// so that the user can open it by hand: a web address as given, a file or
// folder by its path (WinPath::forDisplay).
struct Opening {
    bool opened = false;
    QString target;
};

// http:, https: and mailto: addresses pass unchanged; anything else is a
// Windows or native path, handed over as the native path it maps to when
// something exists there. Nothing there, or an opener that did not take it,
// is an opening that failed.
[[nodiscard]] Opening OpenDocument(const QString& pathOrUrl);

// Opens the HTML help shipped beside the help file's name: "...\help.hlp"
// opens "...\help.html". "TOC" opens it at its start, "INDEX" at #index,
// "FIND" at #search (a file: URL then); commands compare exactly. Any other
// command asks for nothing, which is no failure; a missing help page is.
[[nodiscard]] Opening ShowHelp(const QString& helpFile, const QString& command);

// Copies the file into the existing folder under its own name, replacing a
// file of that name without a question; false when it did not arrive (the
// shortcut's callers pass over that silently).
bool CopyFileToFolder(const QString& sourceFile, const QString& destinationFolder);

inline constexpr long CSIDL_PROGRAMS = 2;
inline constexpr long CSIDL_DESKTOPDIRECTORY = 16;

// The user's applications folder for CSIDL_PROGRAMS, the desktop for
// CSIDL_DESKTOPDIRECTORY, "" for anything else.
QString GetSpecialFolder(long csidl);

} // namespace Shell
