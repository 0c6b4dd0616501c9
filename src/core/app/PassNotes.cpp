/*
 * Holds the four notes a pass may have to show, and moves them between a record section and the
 * finish's text. One fixed table pairs each note field with its entry name, and each method walks
 * that table, directly or through text(). The order of the notes in text() and the entries they
 * are stored under therefore come from one place.
 */
#include "core/app/PassNotes.h"

#include "core/common/IniDocument.h"

#include <array>

namespace {

const QString UnrecordedEntry = QStringLiteral("Unrecorded");
const QString LibraryKeptEntry = QStringLiteral("LibraryKept");
const QString NotHandedBackEntry = QStringLiteral("NotHandedBack");
const QString RebuiltEntry = QStringLiteral("Rebuilt");

// Each note with the entry that keeps it, in the order a finish shows them.
template <typename Notes> auto entries(Notes& notes)
{
    // Pointers keep the constness of Notes: on a const PassNotes they point to const, so text()
    // can use the table, and readFrom writes through the pointers of its own copy.
    return std::array { std::pair { &notes.unrecorded, &UnrecordedEntry },
        std::pair { &notes.libraryKept, &LibraryKeptEntry },
        std::pair { &notes.notHandedBack, &NotHandedBackEntry },
        std::pair { &notes.rebuilt, &RebuiltEntry } };
}

} // namespace

bool PassNotes::isEmpty() const
{
    // True exactly when every note is empty, since text() adds nothing for an empty note.
    return text().isEmpty();
}

QString PassNotes::text() const
{
    QString text;
    for (const auto& [note, entry] : entries(*this)) {
        // An empty note adds nothing, not even its blank: with only unrecorded "a" and rebuilt "b"
        // set, the text is " a b".
        if (!note->isEmpty())
            text += u' ' + *note;
    }
    return text;
}

void PassNotes::keepEarlier(const PassNotes& earlier)
{
    const auto own = entries(*this);
    const auto before = entries(earlier);
    // Fields are paired by position in the table, so own[1] and before[1] are both libraryKept. A
    // note this pass already has stays, even when the earlier one differs.
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i].first->isEmpty())
            *own[i].first = *before[i].first;
    }
}

void PassNotes::writeTo(IniDocument& record, const QString& section) const
{
    // Every entry is written, empty ones too, so a note cleared since the last write reads back
    // empty.
    for (const auto& [note, entry] : entries(*this))
        record.setValue(section, *entry, *note);
}

PassNotes PassNotes::readFrom(const IniDocument& record, const QString& section)
{
    PassNotes notes;
    // A section without an entry reads as having nothing to say in that note.
    for (const auto& [note, entry] : entries(notes))
        *note = record.value(section, *entry).value_or(QString());
    return notes;
}
