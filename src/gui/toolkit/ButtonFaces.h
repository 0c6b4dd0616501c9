#pragma once

#include <QPixmap>
#include <QString>

// Button faces by resource name, matched without regard to case ("loadoff",
// "LoadOver"), as the product asks for its bitmap resources. Faces come from
// the image files under the resource folder (":/faces", filled by the
// program's .qrc) or from faces added at run time, which take precedence.
class ButtonFaces {
public:
    // A null pixmap when no face has that name.
    static QPixmap face(const QString& name);

    static void add(const QString& name, const QPixmap& face);
    static void clearAdded();

    // The folder searched for image files named after the faces; tests point
    // it at a folder of their own.
    static void setFolder(const QString& folder);
    static QString folder();
};
