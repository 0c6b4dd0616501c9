#pragma once

#include <QString>

class IniDocument;

// What a hand-back cut short left beside a library folder of a route's
// state (Library::handedBackFolders): the copy of the slot's folder it was
// building, and the library's own folder it had set aside while the copy
// took that folder's place.
namespace HandBackRemnants {

inline const QString Returning = QStringLiteral(".returning"); // the copy, after the folder's name
inline const QString Replaced = QStringLiteral(".replaced"); // the library's folder set aside

// Settles every remnant without loss. One whose library folder is missing
// is renamed into its place: a set-aside folder when the swap was cut
// between its two renames, or the copy of one the library did not have.
// Otherwise what a remnant holds is added to its library folder, whose own
// files all stay: a file it holds under the same name with the same bytes
// goes, one with other bytes is moved in under a numbered name, one it
// lacks is moved in; the emptied remnant goes. A name the index or the
// library knows as a route key is that route's folder, no remnant. A
// remnant that cannot be settled (what it holds cannot all be moved, or is
// no file or folder) keeps what it has not given up. The number that
// stayed.
[[nodiscard]] int settle(const IniDocument& index);

} // namespace HandBackRemnants
