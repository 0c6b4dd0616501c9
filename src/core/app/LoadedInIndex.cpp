/*
 * Names, in the index's [Current] section, the route key the slot holds and its load's identity;
 * set edits a document in memory, while write reads, edits and saves the file.
 */
#include "core/app/LoadedInIndex.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/IniDocument.h"

namespace LoadedInIndex {

bool set(IniDocument& index, const QString& key, const QString& loadId)
{
    const bool named = index.setValue(LibraryIndex::Current, LibraryIndex::Loaded, key);
    // An empty identity removes LoadId rather than writing it empty, so loadId() then falls back
    // to an empty string.
    const bool identified = loadId.isEmpty()
        ? index.removeKey(LibraryIndex::Current, LibraryIndex::LoadId)
        : index.setValue(LibraryIndex::Current, LibraryIndex::LoadId, loadId);
    return named || identified;
}

bool write(const QString& key, const QString& loadId)
{
    std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    if (!index)
        return false;
    // Unchanged, the file is left as it is, as WriteINI leaves it.
    return !set(*index, key, loadId) || index->saveTo(ProgramFolder::indexFile());
}

QString loadId()
{
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    return index ? index->value(LibraryIndex::Current, LibraryIndex::LoadId).value_or(QString()) : QString();
}

} // namespace LoadedInIndex
