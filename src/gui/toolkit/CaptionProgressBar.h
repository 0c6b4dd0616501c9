#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A progress bar that draws a status text inside itself. Colours are given as
// the product gives them, a long of blue-green-red bytes (49152 is green,
// 221 red); every change is drawn at once. A pass ends with its outcome in the
// caption, so a caption wider than the bar is never lost: it is cut where the
// elide mode says, with an ellipsis, and the bar's tooltip is always the whole
// caption, cut or not, so that the pointer finds every note there (the README
// says so).
class CaptionProgressBar : public QWidget {
    Q_OBJECT

public:
    // Orange: red 255, green 128, blue 0.
    static constexpr long DesignColor = 0x0080FF;

    explicit CaptionProgressBar(QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    int max() const { return m_max; }
    void setMax(int max);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // A caption wider than the bar loses what the mode says: by default its
    // end, so that it reads from its first word. A bar that names files in
    // its captions elides in the middle, keeping the name's end.
    void setElideMode(Qt::TextElideMode mode);
    // The caption as the bar draws it, centred.
    QString shownCaption() const;
    long barColor() const { return m_barColor; }
    void setBarColor(long bgrColor);

    static QColor colorFromBgr(long bgrColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_value = 0;
    int m_max = 100;
    QString m_caption;
    long m_barColor = DesignColor;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
