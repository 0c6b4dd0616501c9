#pragma once

#include <QString>
#include <functional>

// Sweeps a route folder of what the program left in it: every file, at any
// depth, whose name starts with "hv-bak-" (the backups a load made of files
// it overwrote) or "olvt-", compared case-sensitively. Read-only files go
// too. A symbolic link is never followed: one of those names is removed as a
// link, its target stays. mask: the folder followed by "\*.*". afterEach
// runs after every entry, for the window's pending events. Answers the
// number of such files that stayed.
[[nodiscard]] int DeleteBackupFiles(const QString& mask, const std::function<void()>& afterEach = {});
