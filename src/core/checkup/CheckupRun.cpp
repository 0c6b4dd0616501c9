/*
 * Mirrors every maximum and value sent to the progress sink, so phases can read them back.
 */
#include "core/checkup/CheckupRun.h"

CheckupRun::CheckupRun(ProgressSink& sink, const QString& simulatorFolder)
    : progress(sink)
    , simulator(simulatorFolder)
{
}

void CheckupRun::setMaximum(int maximum)
{
    m_maximum = maximum;
    progress.setMaximum(maximum);
}

void CheckupRun::setValue(int value)
{
    m_value = value;
    progress.setValue(value);
}

void CheckupRun::stepValue(int limit)
{
    // Value 100 with limit 100 steps to 0.
    setValue(m_value + 1 > limit ? 0 : m_value + 1);
}
