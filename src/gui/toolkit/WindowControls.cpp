/*
 * Builds the fixed-layout windows' controls. Each factory names the new control through named,
 * places it at the given geometry and styles it; label takes its font from arial and its colour
 * from setTextColour.
 */
#include "gui/toolkit/WindowControls.h"

#include "gui/toolkit/ImageButton.h"

#include <QLabel>

namespace WindowControls {

QFont arial(qreal points, bool bold)
{
    QFont font;
    // The families are tried in order, so a system without the first falls back to the next one in
    // the list.
    font.setFamilies({ QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
        QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Both roles are set because a label paints with WindowText while text-entry controls paint
    // with Text.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

ImageButton* imageButton(
    QWidget* parent, const char* name, const QRect& place, const QString& face, const QString& toolTip)
{
    auto* button = named(new ImageButton(parent), name);
    button->setGeometry(place);
    button->setFace(face);
    button->setToolTip(toolTip);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QRect& place, const QString& text, qreal points,
    bool bold, const QColor& colour)
{
    auto* control = named(new QLabel(text, parent), name);
    control->setGeometry(place);
    control->setFont(arial(points, bold));
    control->setWordWrap(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(control, colour);
    return control;
}

} // namespace WindowControls
