#include "core/app/LoadBlink.h"

#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/IniFile.h"

bool loadBlinkWanted()
{
    using namespace LibraryIndex;
    return ReadINI(Current, Loaded, NoData, ProgramFolder::indexFile()) == NoData && libraryHoldsArchive();
}
