#include "core/manager/ChooseRoutePictures.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/JpegSize.h"
#include "core/common/WinPath.h"
#include "core/manager/RoutePictures.h"

#include <QRandomGenerator>
#include <QTime>

namespace {

// Thumbnails, spacers and bullets are no route pictures.
constexpr qint64 SmallestPicture = 2049;

QString previewName(const QString& key)
{
    return QStringLiteral("hv") + key + QStringLiteral(".jpg");
}

// The route's pictures of one type, large enough to count, in the folder's order.
QStringList largePictures(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, pattern))) {
        if (!entry.isFolder && !entry.isSymLink && entry.size >= SmallestPicture)
            paths.append(WinPath::join(folder, entry.name));
    }
    return paths;
}

// A route filed with another picture than the one chosen would keep it: its
// download waits for a later run, which chooses again.
void pictureNotSaved(ImportRun& run, const QString& key)
{
    run.holdBack(key, QStringLiteral("Could not save the picture of ") + key + QStringLiteral(".zip."));
}

void copyOverRoutePicture(ImportRun& run, const QString& source, const QString& key)
{
    const std::optional<QString> target = Library::picture(key);
    if (!target || !FileSystem::copyFile(source, *target, true))
        pictureNotSaved(run, key);
}

// A preview kept by the program, then one the route brings along; the route's
// own wins when there are both.
bool copyPreview(ImportRun& run, const QString& key, const QString& picturesFolder)
{
    bool found = false;
    const QString previews = ProgramFolder::customPreviewsFolder();
    for (const std::optional<QString>& preview : { WinPath::safeJoin(previews, previewName(key)),
             WinPath::safeJoin(picturesFolder, previewName(key)) }) {
        if (preview && FileSystem::isFile(*preview)) {
            copyOverRoutePicture(run, *preview, key);
            found = true;
        }
    }
    return found;
}

class Converter {
public:
    explicit Converter(const PictureNaming& naming)
        : m_naming(naming)
    {
    }

    // Each picture of the type gets a JPEG beside it, named from the first
    // four characters of its name, the minute and a random number. A
    // picture that cannot be read or converted is not offered; one whose
    // JPEG the disk would not take holds the route back.
    void convertAll(ImportRun& run, const QString& key, const QString& folder, const QString& extension,
        int highestRandom) const
    {
        for (const QString& picture : largePictures(folder, QStringLiteral("*") + extension)) {
            QString stem = WinPath::fileName(picture).left(4) + QString::number(minute())
                + QString::number(random(1, highestRandom));
            stem.remove(extension, Qt::CaseSensitive);
            const std::optional<QByteArray> bytes = FileSystem::readFile(picture);
            const std::optional<QByteArray> jpeg = bytes ? RoutePictures::toJpeg(*bytes) : std::nullopt;
            const std::optional<QString> target = WinPath::safeJoin(folder, stem + QStringLiteral(".jpg"));
            if (jpeg && target && !FileSystem::writeFile(*target, *jpeg))
                pictureNotSaved(run, key);
        }
    }

private:
    int minute() const { return m_naming.minute ? m_naming.minute() : QTime::currentTime().minute(); }
    int random(int lo, int hi) const
    {
        return m_naming.random ? m_naming.random(lo, hi) : QRandomGenerator::global()->bounded(lo, hi + 1);
    }

    const PictureNaming& m_naming;
};

// The last picture, in the folder's order, of the best size tier reached: a
// picture that fits the main window's frame best, then smaller ones, then
// larger ones; the largest are never taken.
std::optional<QString> pictureBySize(const QString& folder)
{
    std::optional<QString> chosen;
    bool tier1 = false;
    bool tier2 = false;
    bool tier3 = false;
    for (const QString& picture : largePictures(folder, QStringLiteral("*.jpg"))) {
        const std::optional<QByteArray> bytes = FileSystem::readFile(picture);
        const std::optional<QSize> size = bytes ? Jpeg::sizeOf(*bytes) : std::nullopt;
        if (!size)
            continue;
        const qint64 area = qint64(size->width()) * size->height();
        if (area > 10000 && area < 52000) {
            chosen = picture;
            tier1 = true;
        }
        if (area < 80000 && !tier1) {
            chosen = picture;
            tier2 = true;
        }
        if (area < 330000 && !tier1 && !tier2) {
            chosen = picture;
            tier3 = true;
        }
        if (area < 490000 && !tier1 && !tier2 && !tier3)
            chosen = picture;
    }
    return chosen;
}

} // namespace

namespace ChooseRoutePictures {

void run(ImportRun& run, const PictureNaming& naming)
{
    const Converter converter(naming);

    // Routes without a ready-made preview, with their picture folders.
    QList<std::pair<QString, QString>> unpictured;
    for (const QString& key : run.finalKeys) {
        const std::optional<QString> folder = Library::routePictures(key);
        if (!folder || copyPreview(run, key, *folder))
            continue;
        unpictured.append({ key, *folder });
        converter.convertAll(run, key, *folder, QStringLiteral(".gif"), 50);
    }
    for (const auto& [key, folder] : unpictured)
        converter.convertAll(run, key, folder, QStringLiteral(".bmp"), 254);
    for (const auto& [key, folder] : unpictured) {
        const std::optional<QString> picture = pictureBySize(folder);
        if (picture && !run.heldBack.contains(key))
            copyOverRoutePicture(run, *picture, key);
    }
}

} // namespace ChooseRoutePictures
