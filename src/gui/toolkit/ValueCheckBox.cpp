#include "ValueCheckBox.h"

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
