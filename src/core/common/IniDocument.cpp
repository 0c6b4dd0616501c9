#include "IniDocument.h"

#include "FileSystem.h"
#include "IniDocumentCache.h"
#include "WinPath.h"

#include <algorithm>

namespace {

const QByteArray LineEnd = "\r\n";

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isAsciiSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A name or value given by a caller ends at its first line break, which
// would otherwise split its line in two.
QStringView firstLineOf(QStringView text)
{
    return text.first(std::find_if(text.cbegin(), text.cend(), isLineBreak) - text.cbegin());
}

// Blanks around a name do not count. As in the profile functions, only ASCII
// white space is a blank, so that a non-breaking space stays part of a name.
QString nameOf(QStringView text)
{
    while (!text.isEmpty() && isAsciiSpace(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isAsciiSpace(text.back())) {
        text.chop(1);
    }
    return text.toString();
}

// The key under which a name, cut and trimmed, compares. An ASCII name folds
// by its capitals alone, without the Unicode tables, and one without
// capitals is shared as it is: a document is asked names by the thousand.
QString folded(QString name)
{
    const auto isAscii = [](QChar c) { return c.unicode() < 0x80; };
    if (!std::all_of(name.cbegin(), name.cend(), isAscii)) {
        return std::move(name).toCaseFolded();
    }
    const auto isCapital = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const qsizetype first = std::find_if(name.cbegin(), name.cend(), isCapital) - name.cbegin();
    if (first == name.size()) {
        return name;
    }
    for (auto c = name.begin() + first; c != name.end(); ++c) {
        if (isCapital(*c)) {
            *c = QChar(c->unicode() + (u'a' - u'A'));
        }
    }
    return name;
}

QString foldName(QStringView name)
{
    return folded(nameOf(firstLineOf(name)));
}

// A header runs to the last "]" so that names holding "]" read back as
// written. A line that opens with "[" and never closes it is no header: the
// profile functions read it as a key line of the section it stands in.
std::optional<QString> sectionNameOf(QByteArrayView text)
{
    text = text.trimmed();
    const qsizetype close = text.lastIndexOf(']');
    if (!text.startsWith('[') || close < 0) {
        return std::nullopt;
    }
    return foldName(QString::fromUtf8(text.sliced(1, close - 1)));
}

// Every line holding more than blanks is a key; a line without "=" is a key
// without a value, read as missing but replaced by a write of its name.
std::optional<QString> keyNameOf(const QByteArray& text)
{
    if (QByteArrayView(text).trimmed().isEmpty()) {
        return std::nullopt;
    }
    // The blanks around a name are ASCII, the same in the bytes as in the
    // text, so they go before it is decoded: a file of thousands of keys
    // decodes each name once.
    const qsizetype equals = text.indexOf('=');
    return folded(QString::fromUtf8(QByteArrayView(text).first(equals < 0 ? text.size() : equals).trimmed()));
}

std::optional<QString> valueOf(const QByteArray& text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        return std::nullopt;
    }
    QByteArrayView value = QByteArrayView(text).sliced(equals + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return QString::fromUtf8(value);
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument document;
    const auto [text, encoding] = TextEncoding::toUtf8(bytes);
    document.m_encoding = encoding;
    qsizetype start = 0;
    qsizetype feed = -1; // the next LF at or after start, or the text's size when none is left
    while (start < text.size()) {
        // A CR or an LF ends a line, and a CR LF pair ends it once. Each LF is
        // searched for once, so that a file of CR-only lines is not searched
        // to its end for every line.
        if (feed < start) {
            feed = text.indexOf('\n', start);
            feed = feed < 0 ? text.size() : feed;
        }
        const qsizetype carriageReturn = QByteArrayView(text).first(feed).indexOf('\r', start);
        const qsizetype end = carriageReturn < 0 ? feed : carriageReturn;
        qsizetype next = end;
        if (QByteArrayView(text).sliced(end).startsWith(LineEnd)) {
            next += LineEnd.size();
        } else if (end < text.size()) {
            ++next;
        }
        // Most lines end alike: their ends share one array.
        const QByteArrayView lineEnd = QByteArrayView(text).sliced(end, next - end);
        Line line { text.sliced(start, end - start), lineEnd == LineEnd ? LineEnd : lineEnd.toByteArray(),
            {} };
        start = next;
        if (const auto name = sectionNameOf(line.text)) {
            document.m_sections.append(Section { *name, line, {}, {} });
        } else if (document.m_sections.isEmpty()) {
            document.m_preamble.append(line);
        } else {
            line.key = keyNameOf(line.text);
            document.m_sections.back().lines.append(line);
        }
    }
    for (Section& section : document.m_sections) {
        indexKeys(section);
    }
    document.indexSections();
    return document;
}

std::optional<IniDocument> IniDocument::fromFile(const QString& file)
{
    if (std::optional<IniDocument> kept = IniDocumentCache::find(file)) {
        return kept;
    }
    ReadStamp stamp;
    stamp.take(file);
    if (const auto bytes = FileSystem::readFile(file)) {
        IniDocument document = fromBytes(*bytes);
        IniDocumentCache::remember(file, stamp, document);
        return document;
    }
    if (FileSystem::exists(file)) {
        return std::nullopt;
    }
    return IniDocument {};
}

QByteArray IniDocument::toBytes() const
{
    // One line can be hundreds of megabytes: the text is gathered into a
    // buffer of its final size instead of one that grows as it goes.
    const auto forEachLine = [this](const auto& action) {
        for (const Line& line : m_preamble) {
            action(line);
        }
        for (const Section& section : m_sections) {
            action(section.header);
            for (const Line& line : section.lines) {
                action(line);
            }
        }
    };
    qsizetype size = 0;
    forEachLine([&size](const Line& line) { size += line.text.size() + line.end.size(); });
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    forEachLine([&out](const Line& line) {
        out = std::copy(line.text.cbegin(), line.text.cend(), out);
        out = std::copy(line.end.cbegin(), line.end.cend(), out);
    });
    return TextEncoding::fromUtf8(bytes, m_encoding);
}

bool IniDocument::saveTo(const QString& file) const
{
    return save(file, &FileSystem::writeFile);
}

bool IniDocument::saveRecordTo(const QString& file) const
{
    return save(file, &FileSystem::writeRecord);
}

bool IniDocument::saveAll(const QList<Saving>& documents)
{
    QList<FileSystem::FileContents> files;
    for (const Saving& saving : documents) {
        if (!maySave(saving.file))
            return false;
        files.append({ saving.file, saving.document->toBytes() });
    }
    // A failed rename may have replaced the files before it.
    const bool written = FileSystem::writeFiles(files);
    for (const Saving& saving : documents)
        IniDocumentCache::forget(saving.file);
    return written;
}

bool IniDocument::save(const QString& file, bool (*write)(const QString&, const QByteArray&)) const
{
    if (!maySave(file) || !write(file, toBytes())) {
        return false;
    }
    IniDocumentCache::forget(file);
    return true;
}

bool IniDocument::maySave(const QString& file)
{
    if (const auto entry = FileSystem::stat(file); entry && (entry->readOnly || entry->isFolder)) {
        return false;
    }
    return FileSystem::isFolder(WinPath::parentOf(file));
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found) {
        return std::nullopt;
    }
    const auto line = found->keys.constFind(foldName(key));
    if (line == found->keys.cend()) {
        return std::nullopt;
    }
    return valueOf(found->lines[*line].text);
}

QString IniDocument::stableValue(const QString& text)
{
    QString kept = firstLineOf(text).toString();
    for (;;) {
        const QString read = *valueOf('=' + kept.toUtf8());
        if (read == kept)
            return kept;
        kept = read;
    }
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sectionIndex.value(m_sections[i].name) == i)
            names.append(m_sections[i].name);
    }
    return names;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Each name is folded once: a pass may write tens of thousands of keys.
    Section* found = findSection(section);
    const bool added = !found;
    if (added) {
        appendSection(nameOf(firstLineOf(section)));
        found = &m_sections.back();
    }
    Section& target = *found;
    const QString name = nameOf(firstLineOf(key));
    const QString fold = folded(name);
    const QByteArray text = firstLineOf(value).toUtf8();

    const auto existing = target.keys.constFind(fold);
    if (existing != target.keys.cend()) {
        Line& line = target.lines[*existing];
        const qsizetype equals = line.text.indexOf('=');
        // The profile functions leave a line alone when it already holds the value.
        if (equals >= 0 && line.text.sliced(equals + 1).trimmed() == text) {
            return added;
        }
        line.text = (equals < 0 ? line.text : line.text.left(equals)).trimmed() + '=' + text;
        return true;
    }

    qsizetype at = target.lines.size();
    while (at > 0 && target.lines[at - 1].text.trimmed().isEmpty()) {
        --at;
    }
    Line& before = at > 0 ? target.lines[at - 1] : target.header;
    if (before.end.isEmpty()) {
        before.end = LineEnd;
    }
    const QByteArray nameText = name.toUtf8();
    QByteArray line;
    line.reserve(nameText.size() + 1 + text.size());
    line.append(nameText).append('=').append(text);
    target.lines.insert(at, Line { line, LineEnd, fold });
    // Every key line is non-blank, so none sits at or after the insertion point.
    target.keys.insert(fold, at);
    return true;
}

bool IniDocument::addSection(const QString& section)
{
    if (hasSection(section)) {
        return false;
    }
    appendSection(nameOf(firstLineOf(section)));
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* found = findSection(section);
    if (!found) {
        return false;
    }
    const auto line = found->keys.constFind(foldName(key));
    if (line == found->keys.cend()) {
        return false;
    }
    // Bulk passes remove keys from sections of thousands: shift the index
    // instead of re-parsing the section, then let a later key of the same name
    // take the removed one's place.
    const qsizetype at = *line;
    const QString name = *found->lines[at].key;
    found->lines.removeAt(at);
    found->keys.remove(name);
    for (qsizetype& index : found->keys) {
        if (index > at) {
            --index;
        }
    }
    for (qsizetype i = at; i < found->lines.size(); ++i) {
        if (found->lines[i].key == name) {
            found->keys.insert(name, i);
            break;
        }
    }
    return true;
}

bool IniDocument::removeSection(const QString& section)
{
    const auto found = m_sectionIndex.constFind(foldName(section));
    if (found == m_sectionIndex.cend()) {
        return false;
    }
    m_sections.removeAt(*found);
    indexSections();
    return true;
}

IniDocument::Section* IniDocument::findSection(const QString& section)
{
    const auto found = m_sectionIndex.constFind(foldName(section));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

const IniDocument::Section* IniDocument::findSection(const QString& section) const
{
    const auto found = m_sectionIndex.constFind(foldName(section));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

IniDocument::Line* IniDocument::lastLine()
{
    if (!m_sections.isEmpty()) {
        Section& last = m_sections.back();
        return last.lines.isEmpty() ? &last.header : &last.lines.back();
    }
    return m_preamble.isEmpty() ? nullptr : &m_preamble.back();
}

void IniDocument::appendSection(const QString& name)
{
    if (Line* last = lastLine(); last && last->end.isEmpty()) {
        last->end = LineEnd;
    }
    const QString fold = foldName(name);
    m_sectionIndex.insert(fold, m_sections.size());
    m_sections.append(Section { fold, Line { '[' + name.toUtf8() + ']', LineEnd, {} }, {}, {} });
}

void IniDocument::indexKeys(Section& section)
{
    section.keys.clear();
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const std::optional<QString>& name = section.lines[i].key;
        if (name && !section.keys.contains(*name)) {
            section.keys.insert(*name, i);
        }
    }
}

void IniDocument::indexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (!m_sectionIndex.contains(m_sections[i].name)) {
            m_sectionIndex.insert(m_sections[i].name, i);
        }
    }
}
