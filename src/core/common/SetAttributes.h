#pragma once

#include <QString>

// The product's file attribute values. Only read-only has a place on this
// disk (the owner write bit); hidden and system are not kept.
namespace FileAttribute {
inline constexpr long Normal = 0;
inline constexpr long ReadOnly = 1;
inline constexpr long Hidden = 2;
inline constexpr long System = 4;
inline constexpr long Directory = 16;
inline constexpr long Archive = 32;
} // namespace FileAttribute

// Sets a file's attributes to exactly the given value: read-only when the value
// holds FileAttribute::ReadOnly, writable otherwise. Non-zero on success, 0 when
// the file is missing or cannot be changed.
[[nodiscard]] long SetAttributes(const QString& path, long attributes);
