#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class ImageButton;
class QLabel;
class QWidget;

// Building blocks of the program's fixed-layout windows: controls at their
// design-time places in the look the windows were drawn with.
namespace WindowControls {

// Arial, or a font of the same proportions where it is not installed.
QFont arial(qreal points, bool bold);

void setTextColour(QWidget* widget, const QColor& colour);

// An image button at rest on the named face.
ImageButton* imageButton(QWidget* parent, const QRect& place, const QString& face, const QString& toolTip);

// A transparent label in Arial; texts too long for one line wrap.
QLabel* label(
    QWidget* parent, const QRect& place, const QString& text, qreal points, bool bold, const QColor& colour);

} // namespace WindowControls
