/*
 * Finds the route's custom.cst through scripts.ini and either runs it over the freshly loaded slot
 * or lists the slot files it would place. Both paths go through scriptFile, so a script folder
 * name that is a path, "." or "..", or that safeJoin refuses, means no script at all. run reads
 * the file's bytes and hands each line to one CustomScriptCommands, then returns that object's
 * failure count.
 */
#include "core/loader/CustomScript.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/CustomScriptCommands.h"

#include <optional>

namespace {

// The script folder of a route as scripts.ini names it. The name is file
// content, so it may only ever be one folder below custom_scripts.
std::optional<QString> scriptFile(const QString& routeKey)
{
    const QString folder = ReadINI(
        routeKey, QStringLiteral("Script"), QStringLiteral("No Data!"), ProgramFolder::scriptsIndex());
    if (folder.contains(QLatin1Char('\\')) || folder.contains(QLatin1Char('/')) || folder == u"."
        || folder == u"..")
        return std::nullopt;
    const auto scripts = WinPath::safeJoin(ProgramFolder::customScriptsFolder(), folder);
    if (!scripts)
        return std::nullopt;
    return WinPath::join(*scripts, QStringLiteral("custom.cst"));
}

} // namespace

namespace CustomScript {

int run(const LoadPlaces& places, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Processing custom instructions..."));
    const auto file = scriptFile(places.routeKey);
    // A route with no script, or whose script is not on disk, has nothing to fail, so it counts
    // zero; a script that is there but cannot be read counts as one failure.
    if (!file || !FileSystem::isFile(*file))
        return 0;
    const auto bytes = FileSystem::readFile(*file);
    if (!bytes)
        return 1;
    CustomScriptCommands commands(places);
    for (const QString& line : CustomScriptCommands::linesOf(*bytes))
        commands.handleLine(line);
    return commands.failures();
}

QStringList placedFiles(const LoadPlaces& places)
{
    const auto file = scriptFile(places.routeKey);
    // Unlike run, a missing or unreadable script gives an empty list rather than a count.
    const auto bytes = file ? FileSystem::readFile(*file) : std::nullopt;
    if (!bytes)
        return {};
    const CustomScriptCommands commands(places);
    QStringList placed;
    for (const QString& line : CustomScriptCommands::linesOf(*bytes))
        placed += commands.placedBy(line);
    return placed;
}

} // namespace CustomScript
