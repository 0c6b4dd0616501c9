#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

class ImageButton;
class QLabel;
class QWidget;

// Building blocks of the program's fixed-layout windows: controls at their
// design-time places in the look the windows were drawn with, each named by
// its objectName as the window names it, so that tests and tools find it.
namespace WindowControls {

// Arial, or a font of the same proportions where it is not installed.
QFont arial(qreal points, bool bold);

void setTextColour(QWidget* widget, const QColor& colour);

// Gives a control, timer or other part of a window its name.
template <class Part> Part* named(Part* part, const char* name)
{
    part->setObjectName(QLatin1String(name));
    return part;
}

// An image button at rest on the named face.
ImageButton* imageButton(
    QWidget* parent, const char* name, const QRect& place, const QString& face, const QString& toolTip);

// A transparent label in Arial; texts too long for one line wrap.
QLabel* label(QWidget* parent, const char* name, const QRect& place, const QString& text, qreal points,
    bool bold, const QColor& colour);

} // namespace WindowControls
