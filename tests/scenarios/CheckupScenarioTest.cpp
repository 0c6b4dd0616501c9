/*
 * Runs the checkup over a whole simulator built by the constructor, then checks the results file,
 * where each consist ended up, and the HTML report. The consists show the possible outcomes: kept,
 * set aside because an engine or wagon is missing, returned from set-aside once their stock
 * exists, and replacing an earlier set-aside copy. Services and activities then refer to consists
 * and stock in those states. The report is written with a stubbed opener and a fixed clock, so
 * that it can be compared byte for byte with a golden file.
 */
#include "support/CheckupTest.h"

#include "core/checkup/CheckupReport.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"

#include <QFile>

namespace {

using StockTexts::Piece;

// Builds a consist text and encodes it as UTF-16. The other encodings are passed explicitly where
// a case needs them.
QByteArray consist(const char* trainName, const QList<Piece>& engines, const QList<Piece>& wagons = {})
{
    return StockTexts::utf16(StockTexts::consist(QString::fromLatin1(trainName), engines, wagons));
}

// A simulator whose train set holds names in two and three folders and a
// folder in other capitals than the consists write; consists complete,
// missing an engine, missing a wagon, already set aside; services whose
// consists are kept, set aside and missing; activities naming good and bad
// services and stock; texts in UTF-16LE with CR LF, UTF-8, and 8-bit with LF.
class CheckupScenarioTest : public CheckupTest {
protected:
    CheckupScenarioTest()
    {
        // GP38 and Hopper sit in several folders, so a piece has to match by both folder and name.
        putStock(QStringLiteral("Dash9"), QStringLiteral("dash9.eng"));
        for (const char* folder : { "GP38_A", "GP38_B", "GP38_C" })
            putStock(QString::fromLatin1(folder), QStringLiteral("gp38.eng"));
        for (const char* folder : { "Hopper1", "Hopper2" })
            putStock(QString::fromLatin1(folder), QStringLiteral("hopper.wag"));
        for (const char* file : { "AcelaPowerCar.eng", "AcelaCoach.wag", "default.wag" })
            putStock(QStringLiteral("ACELA"), QString::fromLatin1(file));
        putStock(QStringLiteral("Boxcar"), QStringLiteral("boxcar.wag"));

        // Dash9 and Hopper1 both exist, so this consist stays in the simulator.
        putConsist(QStringLiteral("Complete.con"),
            consist("Complete", { { "Dash9", "Dash9" } }, { { "Hopper", "Hopper1" } }));
        // SD40 has no folder, so this consist is set aside.
        putConsist(QStringLiteral("NoEngine.con"),
            StockTexts::utf8(StockTexts::consist(
                QStringLiteral("NoEngine"), { { "SD40", "SD40" } }, { { "Boxcar", "Boxcar" } })));
        // Hopper9 and Tanker do not exist, although gp38 in GP38_A does, so this consist is set
        // aside.
        putConsist(QStringLiteral("NoWagon.con"),
            StockTexts::eightBitLf(StockTexts::consist(QStringLiteral("NoWagon"), { { "gp38", "GP38_A" } },
                { { "hopper", "Hopper9" }, { "Tanker", "Tanker" } })));
        // The consist names the folder "acela" while the folder on disk is "ACELA", and the
        // consist is still expected to stay.
        putConsist(QStringLiteral("Capitals.con"),
            consist("Capitals", { { "AcelaPowerCar", "acela" } }, { { "AcelaCoach", "acela" } }));
        // SD40 is still missing, so this consist stays set aside; NowFine's Dash9 exists, so it
        // returns to the consists.
        putSetAside(QStringLiteral("StillBad.con"), consist("StillBad", { { "SD40", "SD40" } }));
        putSetAside(QStringLiteral("NowFine.con"), consist("NowFine", { { "Dash9", "Dash9" } }));
        // A set-aside copy already exists, and the broken consist of the same name must move it to
        // the earlier copies.
        putSetAside(QStringLiteral("Taken.con"), m_oldTaken);
        putConsist(QStringLiteral("Taken.con"), m_newTaken);

        // The services refer to a kept consist, a set-aside one, one that does not exist, and one
        // that returns from set-aside.
        putService(QStringLiteral("USA1"), QStringLiteral("Kept.srv"),
            StockTexts::utf16(
                StockTexts::service(QStringLiteral("Kept Service"), QStringLiteral("Complete"))));
        putService(QStringLiteral("USA1"), QStringLiteral("Parked.srv"),
            StockTexts::utf8(
                StockTexts::service(QStringLiteral("Parked Service"), QStringLiteral("NoEngine"))));
        putService(QStringLiteral("USA1"), QStringLiteral("Ghost.srv"),
            StockTexts::eightBitLf(
                StockTexts::service(QStringLiteral("Ghost Service"), QStringLiteral("Ghost"))));
        putService(QStringLiteral("Europe1"), QStringLiteral("Fine.srv"),
            StockTexts::utf16(
                StockTexts::service(QStringLiteral("Fine Service"), QStringLiteral("NowFine"))));

        putActivity(QStringLiteral("USA1"), QStringLiteral("Good.act"),
            StockTexts::utf16(StockTexts::activity(QStringLiteral("Good Run"), QStringLiteral("Kept"),
                { QStringLiteral("Kept") }, { { "Dash9", "Dash9" } })));
        putActivity(QStringLiteral("USA1"), QStringLiteral("Bad.act"),
            StockTexts::utf8(StockTexts::activity(QStringLiteral("Bad Run"), QStringLiteral("Kept"),
                { QStringLiteral("Parked"), QStringLiteral("Ghost") }, { { "SD40", "SD40" } },
                { { "Boxcar", "Boxcar" } })));
        putActivity(QStringLiteral("USA1"), QStringLiteral("Stock.act"),
            StockTexts::eightBitLf(StockTexts::activity(
                QStringLiteral("Freight Trip"), QStringLiteral("Nosuch"), {}, { { "gp38", "GP38_Z" } })));
        putActivity(QStringLiteral("Europe1"), QStringLiteral("Fine.act"),
            StockTexts::utf16(StockTexts::activity(QStringLiteral("Fine Run"), QStringLiteral("Fine"), {})));
        // This activity's name carries markup characters, and the golden report pins how they are
        // written into the HTML.
        putActivity(QStringLiteral("Europe1"), QStringLiteral("Hostile.act"),
            StockTexts::utf8(StockTexts::activity(
                QStringLiteral("<script>window.pwned</script> & <img src onerror=alert>"),
                QStringLiteral("Nosuch"), {})));
    }

    // In-class initializers run before the constructor body, so these bytes are ready when it
    // stores them.
    const QByteArray m_oldTaken = consist("Taken", { { "Old", "Old" } });
    const QByteArray m_newTaken = consist("Taken", { { "U25B", "U25B" } });
};

TEST_F(CheckupScenarioTest, ResultsConsistsAndReportAsExpected)
{
    const CheckupPass::Result result = runCheckup();
    EXPECT_EQ(result.outcome, CheckupPass::Outcome::Finished) << result.caption.toStdString();
    EXPECT_EQ(m_bar.colour, BarColor::Green);
    EXPECT_EQ(m_bar.caption(), "Finished!");

    // The results file must equal the golden one byte for byte.
    EXPECT_EQ(results(), golden("finalreport.ini"));
    EXPECT_EQ(simulatorNames(Consists), (QStringList { "Capitals.con", "Complete.con", "NowFine.con" }));
    EXPECT_EQ(simulatorNames(SetAside),
        (QStringList { "NoEngine.con", "NoWagon.con", "StillBad.con", "Taken.con" }));
    // The newly set-aside Taken holds the new bytes, and the older copy moved to the earlier
    // copies.
    EXPECT_EQ(simulatorBytes(SetAside + QStringLiteral("/Taken.con")), m_newTaken);
    EXPECT_EQ(simulatorNames(EarlierCopies), QStringList { "Taken.con" });
    EXPECT_EQ(simulatorBytes(EarlierCopies + QStringLiteral("/Taken.con")), m_oldTaken);

    QStringList opened;
    // Records each target instead of opening it; returning true reports the open as having worked.
    Shell::setOpener([&opened](const QString& target) {
        opened.append(target);
        return true;
    });
    ProgramState::current().ViewReportWanted = ProgramState::current().AnalysisRequested = true;
    // The fixed clock keeps the report's time stamp equal to the golden file's.
    EXPECT_EQ(CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2"),
                  [] {
                      return QDateTime({ 2024, 3, 5 }, { 14, 7, 9 });
                  })
                  .outcome,
        CheckupReport::Outcome::Written);
    // The stub captures a local by reference, so it must be removed before that local goes out of
    // scope.
    Shell::setOpener({});
    EXPECT_EQ(programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html")),
        golden("report.html"));
    // The file opened is temp.html, not the report.html that was compared above.
    EXPECT_EQ(
        opened, QStringList { programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/temp.html")) });
}

} // namespace
