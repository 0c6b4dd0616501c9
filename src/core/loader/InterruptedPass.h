#pragma once

#include <QString>

// What a load or Clean that was killed leaves behind, cleared by the next
// one before it starts.
namespace InterruptedPass {

// Deletes the temporary files a killed pass left where passes write: in the
// slot and its saves folder (a copy or an extracted entry that never got its
// name), in the settings folder (a list or index never renamed into place)
// and in the simulator's consists folder (a consist's copy never renamed
// into place). The number of files that stayed.
[[nodiscard]] int removeTemporaries(const QString& simulatorFolder);

} // namespace InterruptedPass
