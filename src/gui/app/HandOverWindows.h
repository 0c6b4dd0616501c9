#pragma once

// The windows that lower areas hand over to (HandOver).
namespace HandOverWindows {

// Names them: main() before the first window shows, window tests before
// theirs.
void provide();

} // namespace HandOverWindows
