/*
 * Carries out a route's custom script commands over the load slot, the simulator folder and the
 * program folder. Each line is cut by argumentsOf into a folder and up to two names, and every
 * path is built by folderIn or fileIn so it stays under its base; a line refused there is skipped
 * without counting a failure. Files put into the slot go through placeUndoably, which lists them
 * in current.hvl and sets the replaced file aside as a listed backup first. m_failed counts the
 * commands that did only part of their work, and m_message gathers msg++ lines until msgend
 * publishes them.
 */
#include "core/loader/CustomScriptCommands.h"

#include "core/app/Layout.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"
#include "core/loader/UndoLists.h"

#include <optional>

namespace {

// The arguments of a line, cut at its first backslash, first comma and first
// "!". A line whose delimiters are missing or out of that order has none.
struct Arguments {
    QString folder; // keeps its leading backslash
    QString second;
    QString third;
};

std::optional<Arguments> argumentsOf(const QString& line, bool hasNames)
{
    // Each delimiter is the first of its kind in the whole line: "copy \Shapes\,\Shapes\!a.s"
    // gives folder "\Shapes\", second "\Shapes\" and third "a.s", while a "!" before the comma
    // leaves the line with no arguments.
    const qsizetype b = line.indexOf(QLatin1Char('\\'));
    const qsizetype c = line.indexOf(QLatin1Char(','));
    const qsizetype x = line.indexOf(QLatin1Char('!'));
    if (b < 0 || c <= b || (hasNames && x <= c))
        return std::nullopt;
    Arguments arguments;
    arguments.folder = Blanks::trim(line.mid(b, c - b));
    if (hasNames) {
        arguments.second = Blanks::trim(line.mid(c + 1, x - c - 1));
        arguments.third = Blanks::trim(line.mid(x + 1));
    }
    return arguments;
}

bool startsWithWord(const QString& line, const QString& word)
{
    // Only the line's start is lowered, so "COPY" matches as "copy"; the word must be passed in
    // lower case.
    return line.left(word.size()).toLower() == word;
}

// One file name, never a path: a script names files inside the folder its
// line gives.
bool isSingleName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'))
        && name != u"." && name != u"..";
}

// A folder argument ("\Shapes\") below its base folder; the base itself for
// a bare "\". Nothing when the argument would lead out of the base.
std::optional<QString> folderIn(const QString& base, const QString& folder)
{
    // Separators are stripped at both ends, so "\Shapes\" joins as "Shapes" and a bare "\" or an
    // empty argument gives the base itself.
    QString relative = folder;
    while (relative.startsWith(QLatin1Char('\\')) || relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    while (relative.endsWith(QLatin1Char('\\')) || relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    if (relative.isEmpty())
        return base;
    return WinPath::safeJoin(base, relative);
}

std::optional<QString> fileIn(const QString& base, const QString& folder, const QString& name)
{
    const auto inFolder = folderIn(base, folder);
    if (!inFolder || !isSingleName(name))
        return std::nullopt;
    return WinPath::join(*inFolder, name);
}

bool append(const QString& list, const QString& line)
{
    // Reads the whole list and writes it back with the line added; false means the list was not
    // written.
    return UndoLists::write(list, UndoLists::read(list) << line);
}

} // namespace

CustomScriptCommands::CustomScriptCommands(const LoadPlaces& places)
    : m_places(places)
{
}

QStringList CustomScriptCommands::linesOf(const QByteArray& text)
{
    // Splitting on LF and then dropping one trailing CR accepts both LF and CR LF files; a final
    // newline leaves an empty last line, which matches no command and no single name.
    QStringList lines = TextEncoding::decode(text).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

void CustomScriptCommands::handleLine(const QString& line)
{
    // Order matters: "del " with its space leaves "deldir" lines to deleteFolder, and "msg" takes
    // msgstart, msg++ and msgend alike; a line matching no word is ignored.
    if (startsWithWord(line, QStringLiteral("copy")))
        copyInto(m_places.slot, line);
    else if (startsWithWord(line, QStringLiteral("hvcopy")))
        copyInto(m_places.simulatorFolder, line);
    else if (startsWithWord(line, QStringLiteral("!heavysnow")))
        heavySnow();
    else if (startsWithWord(line, QStringLiteral("setattr")))
        setArchive(line);
    else if (startsWithWord(line, QStringLiteral("removefromsv")))
        removeFromProgram(line);
    else if (startsWithWord(line, QStringLiteral("del ")))
        deleteFile(line);
    else if (startsWithWord(line, QStringLiteral("rename")))
        renameFile(line);
    else if (startsWithWord(line, QStringLiteral("deldir")))
        deleteFolder(line);
    else if (startsWithWord(line, QStringLiteral("msg")))
        message(line);
}

// Places a file in the slot as copy does: recorded in current.hvl, the file
// it replaces kept once as a backup recorded in default.hvl, then written by
// `place`. Nothing is placed unless its undo is listed; a file that could not
// be written gives the backup back its place.
bool CustomScriptCommands::placeUndoably(const QString& target, const std::function<bool()>& place)
{
    // Listing comes before any change to the slot, so every file written here is already named in
    // current.hvl.
    if (!append(UndoLists::currentFile(), target))
        return false;
    const QString backup = UndoLists::backupPath(target);
    // A backup already there is the older one and stays; the target is then simply overwritten by
    // place.
    const bool backingUp = FileSystem::exists(target) && !FileSystem::exists(backup);
    if (backingUp) {
        // A zero from SetAttributes is taken as failure here, as everywhere in this file.
        if (SetAttributes(target, FileAttribute::Archive) == 0 || !FileSystem::rename(target, backup))
            return false;
        if (!append(UndoLists::defaultFile(), backup)) {
            static_cast<void>(FileSystem::rename(backup, target)); // unlisted, it would be lost
            return false;
        }
    }
    if (place())
        return true;
    if (backingUp)
        static_cast<void>(FileSystem::rename(backup, target)); // else the next load puts it back
    return false;
}

std::optional<CustomScriptCommands::Copy> CustomScriptCommands::copyOf(
    const QString& sourceBase, const QString& line) const
{
    // A pattern would copy every file it matches over the slot's, with
    // neither backup nor undo for any but the one named.
    const auto arguments = argumentsOf(line, true);
    if (!arguments || FileSystem::hasWildcards(arguments->third))
        return std::nullopt;
    const auto source = folderIn(sourceBase, arguments->folder);
    const auto targetFolder = folderIn(m_places.slot, arguments->second);
    // The name must be one file name, and one shaped like a backup is refused, since it would
    // overwrite the backup the next load puts back.
    if (!source || !targetFolder || !isSingleName(arguments->third)
        || UndoLists::isBackupName(arguments->third))
        return std::nullopt;
    return Copy { *source, *targetFolder, arguments->third };
}

void CustomScriptCommands::copyInto(const QString& sourceBase, const QString& line)
{
    const std::optional<Copy> copy = copyOf(sourceBase, line);
    if (!copy)
        return;
    // A missing slot folder is made first; if it cannot be, the line counts one failure and
    // nothing is listed.
    if (!FileSystem::exists(copy->targetFolder) && !FileSystem::makeFolder(copy->targetFolder)) {
        ++m_failed;
        return;
    }
    const bool placed = placeUndoably(WinPath::join(copy->targetFolder, copy->name),
        [&] { return CopyAllFiles(copy->sourceFolder, copy->targetFolder, copy->name).failed == 0; });
    m_failed += placed ? 0 : 1;
}

QString CustomScriptCommands::snowFolder() const
{
    return WinPath::join(m_places.slot, QStringLiteral("TerrTex\\snow"));
}

std::optional<QStringList> CustomScriptCommands::snowTextures()
{
    const auto list
        = FileSystem::readFile(WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("snowmaker.hvl")));
    if (!list)
        return std::nullopt;
    QStringList names;
    for (const QString& name : linesOf(*list)) {
        if (isSingleName(name))
            names.append(name);
    }
    return names;
}

void CustomScriptCommands::heavySnow()
{
    const std::optional<QStringList> names = snowTextures();
    // Every name snowmaker.hvl lists is overwritten with this single stock texture from the
    // Europe2 route.
    const QString stock
        = WinPath::join(Simulator::routeFolder(m_places.simulatorFolder, QStringLiteral("Europe2")),
            QStringLiteral("TerrTex\\Snow\\oegenfield3.ace"));
    // Without the heavy snow texture the slot keeps its own.
    if (!names || !FileSystem::isFile(stock)) {
        ++m_failed;
        return;
    }
    for (const QString& name : *names) {
        const QString target = WinPath::join(snowFolder(), name);
        // Each texture is placed on its own, so one that fails adds one failure and the rest are
        // still tried.
        m_failed += placeUndoably(target, [&] { return FileSystem::copyFile(stock, target, true); }) ? 0 : 1;
    }
}

QStringList CustomScriptCommands::placedBy(const QString& line) const
{
    // Mirrors handleLine for the two placing commands without touching any file, so the files can
    // be listed even if the run never placed them; every other command places nothing.
    const bool copies = startsWithWord(line, QStringLiteral("copy"));
    if (copies || startsWithWord(line, QStringLiteral("hvcopy"))) {
        const std::optional<Copy> copy = copyOf(copies ? m_places.slot : m_places.simulatorFolder, line);
        return copy ? QStringList { WinPath::join(copy->targetFolder, copy->name) } : QStringList();
    }
    QStringList placed;
    if (startsWithWord(line, QStringLiteral("!heavysnow"))) {
        for (const QString& name : snowTextures().value_or(QStringList()))
            placed.append(WinPath::join(snowFolder(), name));
    }
    return placed;
}

void CustomScriptCommands::setArchive(const QString& line)
{
    // The line still needs its "!" for argumentsOf, though the third argument goes unused:
    // "setattr \Shapes\, a.s !" sets Shapes\a.s.
    const auto arguments = argumentsOf(line, true);
    if (!arguments || arguments->second.contains(QLatin1Char('*')))
        return;
    // A file that is not there is no failure; only a SetAttributes that fails on an existing file
    // counts.
    if (const auto file = fileIn(m_places.slot, arguments->folder, arguments->second);
        file && FileSystem::exists(*file) && SetAttributes(*file, FileAttribute::Archive) == 0)
        ++m_failed;
}

void CustomScriptCommands::removeFromProgram(const QString& line)
{
    const auto arguments = argumentsOf(line, true);
    if (!arguments || arguments->second.contains(QLatin1Char('*')))
        return;
    // Works below the program's own folder rather than the slot, and nothing here lists the
    // removal for an undo.
    if (const auto file = fileIn(ProgramFolder::path(), arguments->folder, arguments->second);
        file && FileSystem::isFile(*file))
        removeFile(*file);
}

void CustomScriptCommands::deleteFile(const QString& line)
{
    const auto arguments = argumentsOf(line, true);
    if (!arguments || arguments->second.contains(QLatin1Char('*')))
        return;
    // Unlike a placed file, a deleted slot file is neither listed nor backed up here.
    if (const auto file = fileIn(m_places.slot, arguments->folder, arguments->second);
        file && FileSystem::isFile(*file))
        removeFile(*file);
}

void CustomScriptCommands::removeFile(const QString& file)
{
    if (!FileSystem::forceRemove(file))
        ++m_failed;
}

void CustomScriptCommands::renameFile(const QString& line)
{
    const auto arguments = argumentsOf(line, true);
    if (!arguments || arguments->third.contains(QLatin1Char('*')))
        return;
    const auto from = fileIn(m_places.slot, arguments->folder, arguments->second);
    // Both names share the line's one folder: "rename \Shapes\, a.s ! b.s" turns Shapes\a.s into
    // Shapes\b.s. A source that is not there counts no failure.
    const auto to = fileIn(m_places.slot, arguments->folder, arguments->third);
    if (from && to && FileSystem::exists(*from)
        && (SetAttributes(*from, FileAttribute::Archive) == 0 || !FileSystem::rename(*from, *to)))
        ++m_failed;
}

void CustomScriptCommands::deleteFolder(const QString& line)
{
    // Only the backslash and a comma after it are needed: "deldir \Textures\Old\," removes
    // Textures\Old below the slot.
    const auto arguments = argumentsOf(line, false);
    if (!arguments)
        return;
    // The slot itself is never the folder a script removes.
    const auto folder = folderIn(m_places.slot, arguments->folder);
    // A nonzero return from DelTree counts one failure.
    if (folder && *folder != m_places.slot && FileSystem::isFolder(*folder) && DelTree(*folder) != 0)
        ++m_failed;
}

void CustomScriptCommands::message(const QString& line)
{
    if (startsWithWord(line, QStringLiteral("msgstart")))
        return;
    // msgstart adds nothing; each msg++ adds a CR LF and then the text after its five characters,
    // so "msg++Hello" adds "\r\nHello" and the message starts with a line break. m_message is
    // never cleared, so a second msgend publishes the earlier lines again together with any later
    // ones.
    if (startsWithWord(line, QStringLiteral("msg++"))) {
        m_message += QStringLiteral("\r\n") + line.mid(5);
    } else if (startsWithWord(line, QStringLiteral("msgend"))) {
        ProgramState::current().CustomMessage = m_message;
        ProgramState::current().CustomMessagePending = true;
    }
}
