/*
 * Asks whether to load a route that has no activity, and on Load opens the modal load window for
 * the route name set beforehand. Before it opens, the load window gets a fresh copy of the index's
 * zip key. Its hold requests are tied to the main window when one exists. Load and Cancel both
 * unload this window.
 */
#include "gui/app/frmNoAct.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "gui/app/frmMain.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmLoad.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

frmNoAct::frmNoAct()
    : btnLoad(WindowControls::imageButton(this, "btnLoad", { 144, 204, 117, 34 }, QStringLiteral("loadoff"),
        QStringLiteral("Load the selected route into Train Simulator.")))
    , btnCancel(WindowControls::imageButton(this, "btnCancel", { 267, 204, 117, 34 },
          QStringLiteral("canceloff"), QStringLiteral("Don't load the selected route into Train Simulator.")))
{
    setBackground(Artwork::background(QStringLiteral("frmNoAct")));
    connect(btnLoad, &ImageButton::clicked, this, [this] { btnLoad_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
    // The window's close box acts as Cancel, so closing it loads nothing.
    setCloseBoxButton(btnCancel);
}

void frmNoAct::btnLoad_Click()
{
    // The key as the index holds it now, not as the gate read it.
    ProgramState::current().LoadZip
        = ReadINI(LibraryIndex::Current, LibraryIndex::Zip, LibraryIndex::NoData, ProgramFolder::indexFile());
    // The load window is created and wired before it is shown, because showModal does not return
    // until it closes.
    auto* load = Forms::load<frmLoad>();
    load->setRouteName(m_routeName);
    if (frmMain* main = Forms::find<frmMain>())
        connect(load, &frmLoad::holdButtonsRequested, main, &frmMain::holdButtons);
    load->showModal();
    // This window is unloaded only after the modal load window has closed.
    unload();
}

void frmNoAct::btnCancel_Click()
{
    unload();
}
