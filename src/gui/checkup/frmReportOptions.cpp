/*
 * Collects the Checkup request through two three-state boxes: run the analysis, and view the
 * report. Grayed means on and locked. Each valueChanged re-runs the box's rules, so a change made
 * by one rule can trigger the other box's rules. When no results file exists, activation sets
 * AnalysisRequested, which keeps chkTrains Grayed and therefore chkView Grayed too. OK either
 * opens the checkup window with the flags set, or opens the previous report in the browser and
 * clears every request flag.
 */
#include "gui/checkup/frmReportOptions.h"

#include "core/checkup/CheckupFiles.h"
#include "core/common/FileExists.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "gui/artwork/Artwork.h"
#include "gui/checkup/frmActivityCheck.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/ValueCheckBox.h"
#include "gui/toolkit/WindowControls.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int Unchecked = ValueCheckBox::Unchecked;
constexpr int Checked = ValueCheckBox::Checked;
constexpr int Grayed = ValueCheckBox::Grayed;

// The check boxes stand left of the option headings painted in the
// background; the labels cover each option's heading and texts.
ValueCheckBox* optionBox(QWidget* parent, const char* name, int top, int value)
{
    auto* box = WindowControls::named(new ValueCheckBox(parent), name);
    // Each box is 18 pixels square at the left edge, with its top at the given row.
    box->setGeometry(16, top, 18, 18);
    box->setValue(value);
    return box;
}

QLabel* optionLabel(QWidget* parent, const char* name, int top, int height)
{
    auto* label = WindowControls::named(new QLabel(parent), name);
    // The label starts two pixels above its box so that it covers the heading painted beside the
    // box.
    label->setGeometry(38, top - 2, 346, height);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Resets all three request flags, so an earlier request does not carry over to the next window.
void clearRequests()
{
    ProgramState& state = ProgramState::current();
    state.ViewReportWanted = false;
    state.CheckupReportPending = false;
    state.AnalysisRequested = false;
}

} // namespace

frmReportOptions::frmReportOptions()
    : chkTrains(optionBox(this, "chkTrains", 77, Checked))
    , chkView(optionBox(this, "chkView", 133, Grayed))
    , Label1(optionLabel(this, "Label1", 77, 52))
    , Label2(optionLabel(this, "Label2", 133, 58))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 144, 204, 117, 34 }, QStringLiteral("okoff"), QString()))
    , btnCancel(WindowControls::imageButton(
          this, "btnCancel", { 267, 204, 117, 34 }, QStringLiteral("canceloff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmReportOptions")));
    connect(chkTrains, &ValueCheckBox::valueChanged, this, [this] { chkTrains_Click(); });
    connect(chkView, &ValueCheckBox::valueChanged, this, [this] { chkView_Click(); });
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
    setCloseBoxButton(btnCancel);
}

// Without a results file there is no report to view: the analysis is required.
void frmReportOptions::activate()
{
    centre();
    repaint();
    // With no results file, chkTrains is forced Grayed, and the flag set here holds it there
    // against later clicks.
    if (!FileExists(CheckupFiles::finalReport())) {
        chkTrains->setValue(Grayed);
        ProgramState::current().AnalysisRequested = true;
    }
}

bool frmReportOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1) {
            Label1_Click();
            return true;
        }
        if (watched == Label2) {
            Label2_Click();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

// Runs after every change of chkTrains, by click or by these rules.
void frmReportOptions::chkTrains_Click()
{
    // For example, if the analysis is required and a click sets chkTrains to Checked, it is put
    // back to Grayed. That change runs this handler again and grays chkView. Unchecking chkTrains
    // turns a Grayed chkView into Checked.
    if (ProgramState::current().AnalysisRequested && chkTrains->value() != Grayed)
        chkTrains->setValue(Grayed);
    if (chkTrains->value() == Checked || chkTrains->value() == Grayed)
        chkView->setValue(Grayed);
    if (chkTrains->value() == Unchecked && chkView->value() == Grayed)
        chkView->setValue(Checked);
}

// Runs after every change of chkView: while the analysis is on, the report is.
void frmReportOptions::chkView_Click()
{
    // Any chkTrains value other than Unchecked means the analysis will run, so chkView goes back
    // to Grayed.
    if (chkTrains->value() > Unchecked)
        chkView->setValue(Grayed);
}

void frmReportOptions::Label1_Click()
{
    // Unchecked moves to Checked, with the report grayed on. Checked moves to Unchecked, and the
    // valueChanged rules then turn a Grayed chkView into Checked. Grayed stays Grayed.
    switch (chkTrains->value()) {
    case Unchecked:
        chkTrains->setValue(Checked);
        chkView->setValue(Grayed);
        break;
    case Checked:
        chkTrains->setValue(Unchecked);
        break;
    default:
        chkTrains->setValue(Grayed);
        chkView->setValue(Grayed);
    }
}

void frmReportOptions::Label2_Click()
{
    // A Grayed chkView ignores clicks. A Checked one clears only when chkTrains is Unchecked.
    if (chkView->value() == Unchecked)
        chkView->setValue(Checked);
    else if (chkView->value() == Checked && chkTrains->value() < Checked)
        chkView->setValue(Unchecked);
}

void frmReportOptions::btnOK_Click()
{
    const int trains = chkTrains->value();
    const int view = chkView->value();
    // Checked and Grayed both request the analysis. Likewise, a Grayed chkView counts as wanting
    // the report.
    ProgramState::current().AnalysisRequested = trains > Unchecked;
    if (trains > Unchecked) {
        ProgramState::current().ViewReportWanted = view > Unchecked;
        auto* checkup = Forms::load<frmActivityCheck>();
        unload();
        checkup->showModal();
        return;
    }
    // Without an analysis, only the previous report is opened, through its redirect page, and a
    // message is shown if it fails to open.
    if (view > Unchecked)
        NotOpenedMessage::showIfFailed(Shell::OpenDocument(CheckupFiles::redirectPage()));
    clearRequests();
    unload();
}

void frmReportOptions::btnCancel_Click()
{
    unload();
}
