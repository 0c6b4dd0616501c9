#pragma once

#include <QString>
#include <QStringList>

class TempFolder;

// A simulator install under <temp>/prefix/drive_c/Program Files/Microsoft
// Games/Train Simulator (or another folder of drive C:), with drive C: mapped
// to <temp>/prefix/drive_c. Names on disk are deliberately in other capitals
// than the code writes them ("ROUTES\USA1", "ROUTES\JAPAN1",
// "TRAINS\TRAINSET", "SAVES").
class SimulatorFixture {
public:
    // The folder below C:\, "\"-separated.
    inline static const QString DefaultFolder
        = QStringLiteral("Program Files\\Microsoft Games\\Train Simulator");

    explicit SimulatorFixture(const TempFolder& temp, const QString& folder = DefaultFolder);

    // The six stock routes as the code names them.
    static const QStringList& stockRoutes();

    // A simulator text file as the simulator writes it: UTF-16LE with a
    // byte-order mark.
    static QByteArray utf16Text(const QString& text);

    QString path() const; // "C:\" and the folder
    QString nativePath() const;
    QString nativePath(const QString& relativeOnDisk) const;
    QString nativeDriveC() const;

private:
    QString m_nativeDriveC;
    QString m_folder; // "/"-separated
};
