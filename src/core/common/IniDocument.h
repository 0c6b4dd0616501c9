#pragma once

#include "core/common/TextEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A private-profile (INI) file held in memory, with the rules of the Windows
// profile functions: a CR, an LF or a CR LF ends a line; section and key names
// compare case-blind and without blanks at either end, the first section of a
// name and in it the first key of a name count; every line of a section that
// holds more than blanks is a key, "name=value" or a bare name without a
// value. The file's text follows TextEncoding. Lines the document does not
// change keep their bytes (line ends, comments, blank lines, stray text).
//
// Passes that write many keys load a document, change it and save it once; the
// single-call operations in IniFile.h use the same rules.
class IniDocument {
public:
    static IniDocument fromBytes(const QByteArray& bytes);
    // The file's document: an empty one when the file is missing, nothing when
    // it exists but cannot be read (writing would destroy what it holds).
    // Parsed again only when the file may have changed (IniDocumentCache).
    static std::optional<IniDocument> fromFile(const QString& file);

    QByteArray toBytes() const;
    // Rewrites the file atomically. Like the profile functions it refuses a
    // read-only file and a file whose folder is missing; false then.
    [[nodiscard]] bool saveTo(const QString& file) const;
    // The same for a record (FileSystem::writeRecord): in place, not synced.
    [[nodiscard]] bool saveRecordTo(const QString& file) const;
    // Saves documents that describe the user's state together as one write
    // (FileSystem::writeFiles), each refused as saveTo refuses it: when one is
    // refused, or cannot be written or flushed, every file stays as it was.
    struct Saving {
        const IniDocument* document;
        QString file;
    };
    [[nodiscard]] static bool saveAll(const QList<Saving>& documents);

    // The value as the profile functions deliver it: the text after the first
    // "=", blanks around it removed, then one pair of enclosing double or
    // single quotes removed. Nothing when the section or key is missing or
    // the key's line holds no "=".
    std::optional<QString> value(const QString& section, const QString& key) const;
    // What is left of a text once a write and a read can take nothing more
    // off it: cut at its first line break, then blanks around it and
    // enclosing quotes taken off until value() would give it back whole. A
    // name that must come back from the file as it went in (a route key, a
    // display name) is chosen as this.
    static QString stableValue(const QString& text);
    bool hasSection(const QString& section) const;
    // The names of its sections as they compare (case-folded, without blanks
    // at the ends), each once, in the order of the file.
    QStringList sectionNames() const;

    // Each returns true when the document changed.
    //
    // An existing key's line becomes "name=value" with the name as stored; a
    // new key goes after the last non-blank line of its section; a missing
    // section is appended at the end. The empty key is a key like any other:
    // writing it with an empty value gives the line "=", and writing it again
    // replaces that line, so a section laid out with "=" keeps one such line
    // as its first. Line breaks in names and values would split the line, so
    // every name and value a caller gives, here and in the readers, is cut at
    // its first line break.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool addSection(const QString& section);
    bool removeKey(const QString& section, const QString& key);
    // Removes the header and every line up to the next section.
    bool removeSection(const QString& section);

private:
    bool save(const QString& file, bool (*write)(const QString&, const QByteArray&)) const;
    static bool maySave(const QString& file);

    struct Line {
        QByteArray text; // UTF-8, without its line end
        QByteArray end; // "\r\n", "\n", "\r", or empty for a last line without one
        std::optional<QString> key; // folded key name, when the line holds a key
    };
    struct Section {
        QString name; // folded
        Line header;
        QList<Line> lines;
        QHash<QString, qsizetype> keys; // folded key name -> first line holding it
    };

    Section* findSection(const QString& section);
    const Section* findSection(const QString& section) const;
    Line* lastLine();
    void appendSection(const QString& name);
    static void indexKeys(Section& section);
    void indexSections();

    TextEncoding::Encoding m_encoding = TextEncoding::Encoding::Utf8;
    QList<Line> m_preamble; // lines before the first section: part of no section
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded section name -> first section
};
