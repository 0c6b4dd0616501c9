#pragma once

#include <QString>

class IniDocument;

// What the finish of a load or a Clean says besides how it went: where the
// state of a route the slot was not shown to hold went, what the library
// kept beside the slot's state, which files the hand-back passed over, and
// that the slot was built afresh first. A pass
// keeps its notes in its record (CleanRecord, LoadUnderWay) from the moment
// it knows them until a finish has shown them, so that a pass cut short
// never leaves the user's games somewhere no finish named.
struct PassNotes {
    QString unrecorded; // the route the index lost track of, and where its state went
    QString libraryKept; // what the library kept that the slot did not hold as it is
    QString notHandedBack; // what the slot holds that no hand-back takes
    QString rebuilt; // the load slot was built afresh before the load

    bool isEmpty() const;
    // The notes, each after a blank; empty for none.
    QString text() const;

    // A note the pass has nothing to say on is what the pass cut short
    // before it would have said: it did what the note tells, and never
    // showed it.
    void keepEarlier(const PassNotes& earlier);

    // The notes as entries of a section of a record, and back.
    void writeTo(IniDocument& record, const QString& section) const;
    static PassNotes readFrom(const IniDocument& record, const QString& section);
};
