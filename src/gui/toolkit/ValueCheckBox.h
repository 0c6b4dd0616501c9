#pragma once

#include <QCheckBox>

// A check box holding the values the product's windows test: 0 unchecked, 1
// checked, 2 grayed (forced on). A click turns 0 into 1 and anything else into
// 0; a window whose rules keep a box grayed puts the 2 back when it changes.
// valueChanged fires on every change, by click or by program, as the windows'
// rules expect. A grayed box shows its tick dimmed, as a forced-on option.
class ValueCheckBox : public QCheckBox {
    Q_OBJECT

public:
    static constexpr int Unchecked = 0;
    static constexpr int Checked = 1;
    static constexpr int Grayed = 2;

    explicit ValueCheckBox(QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
};
