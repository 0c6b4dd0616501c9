/*
 * Builds the text of simulator files (consists, services and activities) in the bracketed,
 * CRLF-ended form of the simulator's own files. Tests then turn that text into bytes with one of
 * three encoders: UTF-16 with a mark, UTF-8, or Latin-1 with bare LF line ends.
 */
#include "StockTexts.h"

#include "SimulatorFixture.h"

#include <QStringList>

namespace StockTexts {

namespace {

QString entry(const QString& keyword, const Piece& piece)
{
    // The keyword names the piece's name and folder, unquoted: EngineData with name "Loco" and
    // folder "Folder" gives "EngineData ( Loco Folder )".
    return keyword + QStringLiteral(" ( ") + piece.name + u' ' + piece.folder + QStringLiteral(" )");
}

} // namespace

QString consist(const QString& trainName, const QList<Piece>& engines, const QList<Piece>& wagons)
{
    QString text = QStringLiteral("SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nTrain (\r\n\tTrainCfg ( \"")
        + trainName + QStringLiteral("\"\r\n\t\tName ( \"") + trainName
        + QStringLiteral("\" )\r\n\t\tSerial ( 1 )\r\n");
    // One counter numbers engines first and then wagons: two engines and one wagon get UiDs 0, 1
    // and 2. An engine's UiD comes before its entry, a wagon's after it.
    int uid = 0;
    for (const Piece& engine : engines)
        text += QStringLiteral("\t\tEngine (\r\n\t\t\tUiD ( %1 )\r\n\t\t\t").arg(uid++)
            + entry(QStringLiteral("EngineData"), engine) + QStringLiteral("\r\n\t\t)\r\n");
    for (const Piece& wagon : wagons)
        text += QStringLiteral("\t\tWagon (\r\n\t\t\t") + entry(QStringLiteral("WagonData"), wagon)
            + QStringLiteral("\r\n\t\t\tUiD ( %1 )\r\n\t\t)\r\n").arg(uid++);
    // The first closing bracket ends TrainCfg, the second ends Train.
    return text + QStringLiteral("\t)\r\n)\r\n");
}

QString service(const QString& name, const QString& consistName)
{
    // The consist is named in Train_Config, and the path is always "path1".
    return QStringLiteral(
               "SIMISA@@@@@@@@@@JINX0s1t______\r\n\r\nService_Definition (\r\n\tSerial ( 1 )\r\n\tName ( \"")
        + name + QStringLiteral("\" )\r\n\tTrain_Config ( \"") + consistName
        + QStringLiteral("\" )\r\n\tPathID ( \"path1\" )\r\n\tMaxWheelAcceleration ( 0.3 )\r\n)\r\n");
}

QString activity(const QString& name, const QString& playerService, const QStringList& trafficServices,
    const QList<Piece>& engines, const QList<Piece>& wagons)
{
    QString text
        = QStringLiteral("SIMISA@@@@@@@@@@JINX0a0t______\r\n\r\nTr_Activity (\r\n\tTr_Activity_File (\r\n"
                         "\t\tTr_Activity_Header (\r\n\t\t\tRouteID ( route )\r\n\t\t\tName ( \"")
        + name
        + QStringLiteral("\" )\r\n\t\t\tDescription ( \"Drive it.\" )\r\n\t\t)\r\n\t\tTr_Activity_Body (\r\n"
                         "\t\t\tPlayer_Service_Definition ( \"")
        + playerService
        + QStringLiteral("\"\r\n\t\t\t\tPlayer_Traffic_Definition ( 0 )\r\n\t\t\t)\r\n\t\t)\r\n");
    // A Traffic_Definition is written only when there are traffic services, each starting at the
    // fixed 3600.
    if (!trafficServices.isEmpty()) {
        text += QStringLiteral("\t\tTraffic_Definition ( \"traffic\"\r\n");
        for (const QString& service : trafficServices)
            text += QStringLiteral("\t\t\tService_Definition ( \"") + service
                + QStringLiteral("\" 3600\r\n\t\t\t)\r\n");
        text += QStringLiteral("\t\t)\r\n");
    }
    // ActivityObjects are written only when there is at least one engine or wagon.
    if (!engines.isEmpty() || !wagons.isEmpty()) {
        text += QStringLiteral(
            "\t\tActivityObjects (\r\n\t\t\tActivityObject (\r\n\t\t\t\tTrain_Config (\r\n");
        for (const Piece& engine : engines)
            text += QStringLiteral("\t\t\t\t\tEngine (\r\n\t\t\t\t\t\t")
                + entry(QStringLiteral("EngineData"), engine) + QStringLiteral("\r\n\t\t\t\t\t)\r\n");
        for (const Piece& wagon : wagons)
            text += QStringLiteral("\t\t\t\t\tWagon (\r\n\t\t\t\t\t\t")
                + entry(QStringLiteral("WagonData"), wagon) + QStringLiteral("\r\n\t\t\t\t\t)\r\n");
        text += QStringLiteral("\t\t\t\t)\r\n\t\t\t)\r\n\t\t)\r\n");
    }
    // These brackets close Tr_Activity_File and then Tr_Activity.
    return text + QStringLiteral("\t)\r\n)\r\n");
}

QByteArray utf16(const QString& text)
{
    return SimulatorFixture::utf16Text(text);
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray eightBitLf(const QString& text)
{
    // Line ends become bare LF, and then toLatin1 turns any character outside Latin-1 into '?'.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toLatin1();
}

} // namespace StockTexts
