#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn as a picture. Its face is set by resource name and shows at
// once; a disabled button raises no click. The pressed face and the disabled
// look come from the resources "<stem>down" and "<stem>dis" when they exist
// (the stem is the face's name without "off" or "over"), else from the face
// itself, darkened or greyed.
class ImageButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setFace(const QString& name);
    // A face kept with the window rather than named.
    void setFacePicture(const QPixmap& face);

    QString faceName() const { return m_faceName; }
    QPixmap face() const { return m_face; }

    QSize sizeHint() const override;

signals:
    // Raised while the pointer moves over the button, pressed or not.
    void pointerOver(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setFaces(const QPixmap& face, const QPixmap& pressed, const QPixmap& disabled);

    QString m_faceName;
    QPixmap m_face;
    QPixmap m_pressedFace;
    QPixmap m_disabledFace;
};
