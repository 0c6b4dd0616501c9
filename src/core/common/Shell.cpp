/*
 * Implements the shell services on top of one replaceable opener held in a function-local static.
 * OpenDocument and ShowHelp check that the target exists, map it to a native path or file: URL,
 * and hand it to open(). Each returns the display form of what it tried, whether or not it opened.
 * Folder lookups go to QStandardPaths.
 */
#include "Shell.h"

#include "FileSystem.h"
#include "WinPath.h"

#include <QStandardPaths>
#include <QUrl>

namespace Shell {
namespace {

Opener& opener()
{
    static Opener installed;
    return installed;
}

bool open(const QString& target)
{
    // With no opener installed, nothing opens and the answer is false.
    return opener() && opener()(target);
}

bool isWebAddress(const QString& text)
{
    for (const char* scheme : { "http:", "https:", "mailto:" }) {
        // Scheme prefixes compare case-blind, so "HTTPS:" also passes.
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// The help page's Windows path: the help file's name with ".html" for its
// extension, in the same folder.
QString helpPageOf(const QString& helpFile)
{
    const QString name = WinPath::fileName(helpFile);
    const qsizetype dot = name.lastIndexOf(u'.');
    // With no dot the name just gains ".html". Only the last extension is replaced: "a.b.hlp"
    // gives "a.b.html".
    return WinPath::join(WinPath::parentOf(helpFile), (dot < 0 ? name : name.left(dot)) + ".html");
}

} // namespace

void setOpener(Opener newOpener)
{
    opener() = std::move(newOpener);
}

Opening OpenDocument(const QString& pathOrUrl)
{
    if (isWebAddress(pathOrUrl))
        return { open(pathOrUrl), pathOrUrl };
    const QString shown = WinPath::forDisplay(pathOrUrl);
    // Existence is checked on the given path, while the opener receives the native one. The
    // display form is returned even when nothing opened.
    return { FileSystem::exists(pathOrUrl) && open(WinPath::toNative(pathOrUrl)), shown };
}

Opening ShowHelp(const QString& helpFile, const QString& command)
{
    QString fragment;
    if (command == "INDEX") {
        fragment = "index";
    } else if (command == "FIND") {
        fragment = "search";
    } else if (command != "TOC") {
        // An unknown command opens nothing yet reports success with an empty target.
        return { true, QString() };
    }
    const QString page = helpPageOf(helpFile);
    const QString shown = WinPath::forDisplay(page);
    if (!FileSystem::isFile(page))
        return { false, shown };
    if (fragment.isEmpty())
        return { open(WinPath::toNative(page)), shown };
    // A fragment needs a file: URL, since a plain path cannot carry "#index".
    QUrl url = QUrl::fromLocalFile(WinPath::toNative(page));
    url.setFragment(fragment);
    return { open(url.toString(QUrl::FullyEncoded)), shown };
}

bool CopyFileToFolder(const QString& sourceFile, const QString& destinationFolder)
{
    return FileSystem::isFile(sourceFile) && FileSystem::isFolder(destinationFolder)
        && FileSystem::copyFile(
            sourceFile, WinPath::join(destinationFolder, WinPath::fileName(sourceFile)), true);
}

QString GetSpecialFolder(long csidl)
{
    switch (csidl) {
    case CSIDL_PROGRAMS:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case CSIDL_DESKTOPDIRECTORY:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    default:
        return {};
    }
}

} // namespace Shell
