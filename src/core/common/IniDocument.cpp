#include "IniDocument.h"

#include "FileSystem.h"
#include "WinPath.h"

namespace {

const QByteArray LineEnd = "\r\n";

QString foldName(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

QString firstLineOf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            return text.left(i);
        }
    }
    return text;
}

// A header runs to the last "]" so that names holding "]" read back as written.
std::optional<QString> sectionNameOf(QByteArrayView text)
{
    text = text.trimmed();
    if (!text.startsWith('[')) {
        return std::nullopt;
    }
    const qsizetype close = text.lastIndexOf(']');
    const QByteArrayView name = close > 0 ? text.sliced(1, close - 1) : text.sliced(1);
    return foldName(QString::fromUtf8(name));
}

std::optional<QString> keyNameOf(const QByteArray& text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        return std::nullopt;
    }
    return foldName(QString::fromUtf8(text.left(equals)));
}

QString valueOf(const QByteArray& text)
{
    QString value = QString::fromUtf8(text.sliced(text.indexOf('=') + 1)).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& fileBytes)
{
    IniDocument document;
    const auto [bytes, encoding] = TextEncoding::toUtf8(fileBytes);
    document.m_encoding = encoding;
    qsizetype start = 0;
    while (start < bytes.size()) {
        Line line;
        const qsizetype feed = bytes.indexOf('\n', start);
        if (feed < 0) {
            line.text = bytes.sliced(start);
            start = bytes.size();
        } else {
            const qsizetype end = feed > start && bytes[feed - 1] == '\r' ? feed - 1 : feed;
            line.text = bytes.sliced(start, end - start);
            line.end = bytes.sliced(end, feed + 1 - end);
            start = feed + 1;
        }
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
    if (const auto bytes = FileSystem::readFile(file)) {
        return fromBytes(*bytes);
    }
    if (FileSystem::exists(file)) {
        return std::nullopt;
    }
    return IniDocument {};
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    const auto appendLines = [&bytes](const QList<Line>& lines) {
        for (const Line& line : lines) {
            bytes += line.text;
            bytes += line.end;
        }
    };
    appendLines(m_preamble);
    for (const Section& section : m_sections) {
        bytes += section.header.text;
        bytes += section.header.end;
        appendLines(section.lines);
    }
    return TextEncoding::fromUtf8(bytes, m_encoding);
}

bool IniDocument::saveTo(const QString& file) const
{
    if (const auto entry = FileSystem::stat(file); entry && (entry->readOnly || entry->isFolder)) {
        return false;
    }
    if (!FileSystem::isFolder(WinPath::parentOf(file))) {
        return false;
    }
    return FileSystem::writeFile(file, toBytes());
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

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const bool added = addSection(section);
    Section& target = *findSection(section);
    const QString name = firstLineOf(key).trimmed();
    const QByteArray text = firstLineOf(value).toUtf8();

    const auto existing = target.keys.constFind(foldName(name));
    if (existing != target.keys.cend()) {
        Line& line = target.lines[*existing];
        const qsizetype equals = line.text.indexOf('=');
        // The profile functions leave a line alone when it already holds the value.
        if (line.text.sliced(equals + 1).trimmed() == text) {
            return added;
        }
        line.text = line.text.left(equals).trimmed() + '=' + text;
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
    target.lines.insert(at, Line { name.toUtf8() + '=' + text, LineEnd, foldName(name) });
    // Every key line is non-blank, so none sits at or after the insertion point.
    target.keys.insert(*target.lines[at].key, at);
    return true;
}

bool IniDocument::addSection(const QString& section)
{
    if (hasSection(section)) {
        return false;
    }
    appendSection(firstLineOf(section).trimmed());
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
    m_sectionIndex.insert(foldName(name), m_sections.size());
    m_sections.append(Section { foldName(name), Line { '[' + name.toUtf8() + ']', LineEnd, {} }, {}, {} });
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
