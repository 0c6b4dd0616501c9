#include "core/manager/RouteDisplayName.h"

#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

namespace RouteDisplayName {
namespace {

std::optional<QString> firstTrackFile(const QString& infoFolder)
{
    for (const FileSystem::Entry& entry :
        FileSystem::search(WinPath::join(infoFolder, QStringLiteral("*.trk")))) {
        if (!entry.isFolder)
            return WinPath::join(infoFolder, entry.name);
    }
    return std::nullopt;
}

// ReadINI gives back at most 2047 characters; a longer name would be read
// back cut and never match its route again. The margin leaves room for the
// number in parentheses that a name shared by several routes gets.
constexpr qsizetype LongestName = 2000;

QString cutToLongest(const QString& name)
{
    if (name.size() <= LongestName)
        return name;
    // Never half of a surrogate pair at the end.
    return name.left(name[LongestName - 1].isHighSurrogate() ? LongestName - 1 : LongestName);
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The name is its route's section of the index and a value in it. Blanks
// around it are read off both alike, so they may stay; enclosing quotes are
// read off the value alone, which would then name no section: such a name
// is taken as the value reads back.
QString readsBackToItsSection(const QString& name)
{
    const QString stable = IniDocument::stableValue(name);
    return stable == name.trimmed() ? name : stable;
}

} // namespace

std::optional<QString> fromTrackText(const QString& text)
{
    // "Name " also matches the end of a longer key such as "FileName ", and
    // the first one counts, as in the track files the program was made for.
    const qsizetype nameAt = text.indexOf(QStringLiteral("Name "), 0, Qt::CaseInsensitive);
    const qsizetype descriptionAt = text.indexOf(QStringLiteral("Description"), 0, Qt::CaseInsensitive);
    if (nameAt < 0 || descriptionAt < nameAt)
        return std::nullopt;
    const QStringView segment = QStringView(text).sliced(nameAt, descriptionAt - nameAt);
    const qsizetype start = segment.indexOf(u'(') + 1;
    const qsizetype end = segment.indexOf(u')');
    if (end < start)
        return std::nullopt;
    return Blanks::trim(segment.sliced(start, end - start).toString()).remove(u'"');
}

QString cleaned(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == QChar::Null)
            continue;
        if (!isLineBreak(name[i])) {
            result += name[i];
            continue;
        }
        result += u' ';
        while (i + 1 < name.size() && (isLineBreak(name[i + 1]) || name[i + 1] == QChar::Null))
            ++i;
    }
    return result;
}

QString base(const QString& infoFolder, const QString& routeKey)
{
    std::optional<QString> name;
    if (const std::optional<QString> trackFile = firstTrackFile(infoFolder)) {
        if (const std::optional<QString> text = TextEncoding::readFile(*trackFile))
            name = fromTrackText(*text);
    }
    return readsBackToItsSection(Blanks::trim(cutToLongest(Blanks::trim(cleaned(name.value_or(routeKey))))));
}

} // namespace RouteDisplayName
