/*
 * Keeps the program folder in one shared string, from which every path of the program's own is
 * built by appending a tail.
 */
#include "ProgramFolder.h"

namespace {
QString g_folder;
}

namespace ProgramFolder {

void set(const QString& folder)
{
    g_folder = folder;
    // Trailing separators are dropped so a tail starting with "\" never doubles one; a lone "\"
    // stays.
    while (g_folder.size() > 1
        && (g_folder.endsWith(QLatin1Char('\\')) || g_folder.endsWith(QLatin1Char('/')))) {
        g_folder.chop(1);
    }
}

QString path()
{
    return g_folder;
}

QString file(const QString& tail)
{
    return g_folder + tail;
}

} // namespace ProgramFolder
