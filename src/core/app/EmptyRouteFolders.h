#pragma once

// The library folders of a route key that Add Routes makes as it extracts a
// route's pieces, before the index lists the key: one it was killed in before
// it wrote a file there stays empty, under a key the library does not know.
namespace EmptyRouteFolders {

// Deletes every empty folder of a route key (Library::keyedFolders) whose
// key has neither a section in the library index nor an archive in the
// library; a folder that holds anything, even an empty folder, stays. Nothing
// goes while the index cannot be read. The number of such folders that stayed.
[[nodiscard]] int removeUnlisted();

} // namespace EmptyRouteFolders
