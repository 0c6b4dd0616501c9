#pragma once

#include "core/loader/LoadPlaces.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One run of a route's custom script: the places it works in and the route
// message it builds up. Each script line is handed to handleLine, which
// carries out the command the line starts with, if any.
class CustomScriptCommands {
public:
    explicit CustomScriptCommands(const LoadPlaces& places);

    void handleLine(const QString& line);
    // The slot files a line would place and list in current.hvl.
    QStringList placedBy(const QString& line) const;
    // The commands that could not do all of their work so far.
    int failures() const { return m_failed; }

    // The lines of a script or list file, without their CR LF.
    static QStringList linesOf(const QByteArray& text);

private:
    // A copy or hvcopy line's source folder, slot folder and one file name.
    struct Copy {
        QString sourceFolder;
        QString targetFolder;
        QString name;
    };
    std::optional<Copy> copyOf(const QString& sourceBase, const QString& line) const;
    QString snowFolder() const;
    // The names snowmaker.hvl lists; none when it cannot be read.
    static std::optional<QStringList> snowTextures();

    void copyInto(const QString& sourceBase, const QString& line);
    void heavySnow();
    void setArchive(const QString& line);
    void removeFromProgram(const QString& line);
    void deleteFile(const QString& line);
    void renameFile(const QString& line);
    void deleteFolder(const QString& line);
    void message(const QString& line);

    bool placeUndoably(const QString& target, const std::function<bool()>& place);
    void removeFile(const QString& file);

    LoadPlaces m_places;
    QString m_message;
    int m_failed = 0;
};
