#include "core/common/ZipWriter.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <QFile>
#include <algorithm>
#include <zip.h>

namespace {

struct FoundFile {
    QString native;
    QString relative; // "/" between folders
};

void walkTree(
    const QString& folderNative, const QString& relative, const QString& pattern, QList<FoundFile>& found)
{
    for (const FileSystem::Entry& entry : FileSystem::search(folderNative + QStringLiteral("/*"))) {
        if (entry.isSymLink || entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        const QString native = folderNative + QLatin1Char('/') + entry.name;
        const QString path = relative.isEmpty() ? entry.name : relative + QLatin1Char('/') + entry.name;
        if (entry.isFolder)
            walkTree(native, path, pattern, found);
        else if (FileSystem::matchesPattern(entry.name, pattern))
            found.append({ native, path });
    }
}

struct Exclusion {
    QString folderNative;
    QString pattern;

    bool covers(const QString& native) const
    {
        return native.startsWith(folderNative + QLatin1Char('/'))
            && FileSystem::matchesPattern(WinPath::fileName(native), pattern);
    }
};

// Files named one by one keep their folders below the parent of the deepest
// folder that holds them all.
QStringList namesOfSingleFiles(const QList<QStringList>& paths)
{
    qsizetype common = paths.isEmpty() ? 0 : paths.first().size() - 1;
    for (const QStringList& path : paths) {
        common = std::min(common, path.size() - 1);
        for (qsizetype i = 0; i < common; ++i) {
            if (path[i].compare(paths.first()[i], Qt::CaseInsensitive) != 0) {
                common = i;
                break;
            }
        }
    }
    QStringList names;
    for (const QStringList& path : paths)
        names.append(path.mid(std::max<qsizetype>(0, common - 1)).join(QLatin1Char('/')));
    return names;
}

const QByteArray& emptyZip()
{
    // An end-of-central-directory record and nothing else: libzip writes no
    // file at all for an archive without entries.
    static const QByteArray bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    return bytes;
}

} // namespace

void ZipWriter::clearSpecs()
{
    m_addSpecs.clear();
    m_excludeSpecs.clear();
}

void ZipWriter::addFiles(const QString& spec)
{
    m_addSpecs.append(spec);
}

void ZipWriter::excludeFiles(const QString& spec)
{
    m_excludeSpecs.append(spec);
}

QList<ZipWriter::Member> ZipWriter::plan() const
{
    QList<Exclusion> exclusions;
    for (const QString& spec : m_excludeSpecs) {
        const QString folderNative = WinPath::toNative(WinPath::parentOf(spec));
        if (!folderNative.isEmpty())
            exclusions.append({ folderNative, WinPath::fileName(spec) });
    }
    const auto isExcluded = [&exclusions](const QString& native) {
        return std::any_of(exclusions.cbegin(), exclusions.cend(),
            [&native](const Exclusion& exclusion) { return exclusion.covers(native); });
    };

    QList<Member> members;
    QList<Member> singles;
    QList<QStringList> singlePaths;
    for (const QString& spec : m_addSpecs) {
        const QString pattern = WinPath::fileName(spec);
        if (FileSystem::hasWildcards(pattern)) {
            const QString folder = WinPath::parentOf(spec);
            const QString folderNative = WinPath::toNative(folder);
            QList<FoundFile> found;
            if (!folderNative.isEmpty())
                walkTree(folderNative, QString(), pattern, found);
            for (const FoundFile& file : found) {
                if (!isExcluded(file.native)) {
                    const QString shown = WinPath::join(
                        folder, QString(file.relative).replace(QLatin1Char('/'), QLatin1Char('\\')));
                    members.append({ file.native, file.relative, shown });
                }
            }
            continue;
        }
        const QString native = WinPath::toNative(spec);
        const auto entry = native.isEmpty() ? std::nullopt : FileSystem::stat(native);
        if (entry && !entry->isFolder && !entry->isSymLink && !isExcluded(native)) {
            singles.append({ native, QString(), spec });
            singlePaths.append(WinPath::components(spec));
        }
    }
    const QStringList names = namesOfSingleFiles(singlePaths);
    for (qsizetype i = 0; i < singles.size(); ++i) {
        singles[i].entryName = names[i];
        members.append(singles[i]);
    }
    return members;
}

bool ZipWriter::createZip()
{
    m_currentFile.clear();
    setProgress(0);
    const bool written = write(plan());
    m_currentFile.clear();
    if (written)
        setProgress(100);
    return written;
}

bool ZipWriter::write(const QList<Member>& members)
{
    if (members.isEmpty())
        return FileSystem::writeFile(m_outputFile, emptyZip());
    if (FileSystem::injectFault(FileSystem::Operation::Write))
        return false;

    const QString outputNative = WinPath::toNative(m_outputFile);
    int errorCode = 0;
    zip_t* archive = outputNative.isEmpty() || !FileSystem::makePath(WinPath::parentOf(m_outputFile))
        ? nullptr
        : zip_open(QFile::encodeName(outputNative).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive)
        return false;
    for (const Member& member : members) {
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(member.native).constData(), 0, -1);
        if (!source
            || zip_file_add(archive, member.entryName.toUtf8().constData(), source,
                   ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }

    // libzip reads and compresses every file inside zip_close().
    m_writing = &members;
    zip_register_progress_callback_with_state(archive, 0.01, &ZipWriter::progressChanged, nullptr, this);
    const bool written = zip_close(archive) == 0;
    if (!written)
        zip_discard(archive);
    m_writing = nullptr;
    if (written)
        WinPath::noteCreated(outputNative);
    return written;
}

void ZipWriter::progressChanged(zip_t*, double fraction, void* writer)
{
    auto* self = static_cast<ZipWriter*>(writer);
    const QList<Member>& members = *self->m_writing;
    const qsizetype index
        = std::clamp<qsizetype>(qsizetype(fraction * double(members.size())), 0, members.size() - 1);
    self->m_currentFile = members[index].shownPath;
    self->setProgress(std::clamp(int(fraction * 100.0), 0, 100));
}

void ZipWriter::setProgress(int value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    if (onProgress)
        onProgress(value);
}
