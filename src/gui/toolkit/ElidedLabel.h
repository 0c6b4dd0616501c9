#pragma once

#include <QLabel>

// A one-line label whose text, when it does not fit, ends in "…" and shows
// whole in the label's tooltip. text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as the label paints it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
