#include "ValueCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ValueCheckBox::ValueCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    setTristate(true);
    connect(this, &QCheckBox::stateChanged, this, [this] { emit valueChanged(value()); });
}

int ValueCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

void ValueCheckBox::setValue(int value)
{
    setCheckState(value == Checked ? Qt::Checked : value == Grayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void ValueCheckBox::nextCheckState()
{
    setValue(value() == Unchecked ? Checked : Unchecked);
}

// The styles draw a partly checked box empty or with a dash; the grayed
// value is on, so it is drawn as a ticked box in the disabled look while the
// box itself stays enabled for the windows' rules.
void ValueCheckBox::paintEvent(QPaintEvent* event)
{
    if (checkState() != Qt::PartiallyChecked) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_NoChange | QStyle::State_Enabled);
    option.state |= QStyle::State_On;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    painter.drawControl(QStyle::CE_CheckBox, option);
}
