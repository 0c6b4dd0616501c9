/*
 * Keeps up to 16 parsed documents in one list shared by every call, most recently used first, each
 * with the ReadStamp taken before its read. find returns a copy only while that stamp says the
 * file is unchanged, and drops a stale entry. remember replaces any entry for the file and evicts
 * the least recently used one.
 */
#include "core/common/IniDocumentCache.h"

#include <QList>
#include <algorithm>

namespace IniDocumentCache {
namespace {

// The program keeps about a dozen INI files; the Checkup's are the largest.
constexpr qsizetype Capacity = 16;

struct Entry {
    QString file;
    ReadStamp stamp;
    IniDocument document;
};

// Most recently used first.
QList<Entry>& entries()
{
    static QList<Entry> list;
    return list;
}

} // namespace

std::optional<IniDocument> find(const QString& file)
{
    QList<Entry>& list = entries();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.file == file; });
    if (found == list.end())
        return std::nullopt;
    if (!found->stamp.unchanged(file)) {
        list.erase(found);
        return std::nullopt;
    }
    // A hit moves to the front, so the entry that is last stays the one used least recently.
    list.move(found - list.begin(), 0);
    return list.front().document;
}

void remember(const QString& file, const ReadStamp& stamp, const IniDocument& document)
{
    // Files compare as exact strings, so each spelling of a path holds at most one entry.
    forget(file);
    QList<Entry>& list = entries();
    list.prepend(Entry { file, stamp, document });
    if (list.size() > Capacity)
        list.removeLast();
}

void forget(const QString& file)
{
    entries().removeIf([&](const Entry& e) { return e.file == file; });
}

} // namespace IniDocumentCache
