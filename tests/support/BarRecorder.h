#pragma once

#include "core/common/ProgressSink.h"

#include <QList>
#include <QString>
#include <QStringList>

// Keeps everything a pass told its progress bar: captions, values, colours.
class BarRecorder : public ProgressSink {
public:
    void setCaption(const QString& text) override { captions.append(text); }
    void setValue(int value) override { values.append(value); }
    void setMaximum(int value) override { maximum = value; }
    void setBarColor(long bgrColor) override
    {
        colour = bgrColor;
        colors.append(bgrColor);
    }

    void yieldToEvents() override { ++yields; }

    QString caption() const { return captions.isEmpty() ? QString() : captions.last(); }
    int value() const { return values.isEmpty() ? 0 : values.last(); }

    QStringList captions;
    QList<int> values;
    int maximum = 100;
    long colour = -1; // the last one set; -1 when never set
    QList<long> colors;
    int yields = 0;
};

// A progress bar that shows nothing, for passes run at full speed.
class SilentSink : public ProgressSink {
public:
    void setCaption(const QString&) override { }
    void setValue(int) override { }
    void setMaximum(int) override { }
    void setBarColor(long) override { }
};
