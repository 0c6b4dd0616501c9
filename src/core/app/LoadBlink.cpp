/*
 * Caches the index's Loaded value and whether the library holds an archive, rereading each only
 * when its ReadStamp reports a change.
 */
#include "core/app/LoadBlink.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/common/IniFile.h"

bool LoadBlink::wanted()
{
    using namespace LibraryIndex;
    const QString index = ProgramFolder::indexFile();
    if (!m_indexRead.unchanged(index)) {
        m_indexRead.take(index);
        m_loaded = ReadINI(Current, Loaded, NoData, index);
    }
    // While a route is loaded the library is not listed at all, so its stamp is left as it was.
    if (m_loaded != NoData)
        return false;
    const QString library = Library::folder();
    if (!m_libraryRead.unchanged(library)) {
        m_libraryRead.take(library);
        m_holdsArchive = LibraryArchives::holdsOne();
    }
    return m_holdsArchive;
}
