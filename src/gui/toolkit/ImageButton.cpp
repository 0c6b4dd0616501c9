/*
 * Draws a button from pictures. setFace looks the face up by name and gets its pressed and
 * disabled pictures from named resources when they exist, else by darkening or greying the face;
 * setFacePicture always derives them. setFaces stores all three and asks for a new layout and
 * repaint. paintEvent picks one picture by state, disabled before pressed, and centres it in the
 * widget. Mouse moves go to the base class first and are then passed on as pointerOver.
 */
#include "ImageButton.h"

#include "ButtonFaces.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Strips a trailing "over" or "off" in any case, tried in that order: "okoff" gives "ok", so the
// lookups become "okdown" and "okdis". A name with neither suffix is its own stem.
QString faceStem(const QString& name)
{
    for (const QLatin1String suffix : { QLatin1String("over"), QLatin1String("off") }) {
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            return name.chopped(suffix.size());
        }
    }
    return name;
}

QPixmap darkened(const QPixmap& face)
{
    if (face.isNull()) {
        return face;
    }
    QPixmap result = face;
    QPainter painter(&result);
    // SourceAtop lays the translucent black only over pixels the face already has, so its
    // transparent margins stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(result.rect(), QColor(0, 0, 0, 80));
    return result;
}

// Grey shades that keep the face's transparency: a grey format without alpha
// paints the transparent margin round a rounded face black.
QPixmap greyed(const QPixmap& face)
{
    QImage image = face.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap faceOr(const QString& name, const QPixmap& fallback)
{
    const QPixmap face = ButtonFaces::face(name);
    return face.isNull() ? fallback : face;
}
} // namespace

ImageButton::ImageButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setFace(const QString& name)
{
    m_faceName = name;
    const QPixmap face = ButtonFaces::face(name);
    const QString stem = faceStem(name);
    setFaces(face, faceOr(stem + "down", darkened(face)), faceOr(stem + "dis", greyed(face)));
}

void ImageButton::setFacePicture(const QPixmap& face)
{
    m_faceName.clear();
    setFaces(face, darkened(face), greyed(face));
}

void ImageButton::setFaces(const QPixmap& face, const QPixmap& pressed, const QPixmap& disabled)
{
    m_face = face;
    m_pressedFace = pressed;
    m_disabledFace = disabled;
    updateGeometry();
    update();
}

QSize ImageButton::sizeHint() const
{
    // Sized to the face in device-independent pixels, so a high-density pixmap does not make the
    // button twice as large.
    return m_face.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    // Disabled wins over pressed, so a button disabled while held down shows its disabled picture.
    const QPixmap& shown = !isEnabled() ? m_disabledFace : isDown() ? m_pressedFace : m_face;
    if (shown.isNull()) {
        return;
    }
    QPainter painter(this);
    const QSize size = shown.deviceIndependentSize().toSize();
    painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, shown);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    emit pointerOver(event->buttons(), event->modifiers(), event->position().toPoint());
}
