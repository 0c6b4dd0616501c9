#pragma once

// The title of every window and of every message box that has none of its own.
inline constexpr char ProgramTitle[] = "Sorvane";
