#pragma once

#include <QLabel>

// A one-line label whose text, when it does not fit, ends in "…" (or loses
// its middle, as the elide mode says) and shows whole in the label's
// tooltip. text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as the label paints it.
    QString shownText() const;

    void setElideMode(Qt::TextElideMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
