#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The simulator's consist, service and activity texts as the simulator
// writes them (CR LF, tab indents), and the three ways they are stored.
namespace StockTexts {

// One engine or wagon entry: the piece's name and its train-set folder, as
// they stand between the parentheses ("Dash9 Dash9", "\"Dash 9\" Dash9").
struct Piece {
    QString name;
    QString folder;
};

QString consist(const QString& trainName, const QList<Piece>& engines, const QList<Piece>& wagons);
QString service(const QString& name, const QString& consistName);
// A player service and traffic services (each started at 3600).
QString activity(const QString& name, const QString& playerService, const QStringList& trafficServices,
    const QList<Piece>& engines = {}, const QList<Piece>& wagons = {});

QByteArray utf16(const QString& text); // UTF-16LE with a byte-order mark
QByteArray utf8(const QString& text); // no mark
// 8-bit (Windows-1252 for what Latin-1 holds) with every CR LF made a lone LF.
QByteArray eightBitLf(const QString& text);

} // namespace StockTexts
