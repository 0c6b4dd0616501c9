#pragma once

#include <QPixmap>
#include <QString>

// The program's own pictures compiled into it: the button faces, which the
// toolkit finds by name under ":/faces", and the window backgrounds, which
// carry each window's fixed texts. Sources and how to render them: artwork.py.
namespace Artwork {

inline constexpr char MainBackground[] = ":/backgrounds/frmMain.png";
inline constexpr char OptionsBackground[] = ":/backgrounds/frmOptions.png";
inline constexpr char RoutesBackground[] = ":/backgrounds/frmRoutes.png";
inline constexpr char ZipCheckBackground[] = ":/backgrounds/frmZipCheck.png";
inline constexpr char InitProgBackground[] = ":/backgrounds/frmInitProg.png";
inline constexpr char CleanUpBackground[] = ":/backgrounds/frmCleanUp.png";
inline constexpr char CleanUpNoticeBackground[] = ":/backgrounds/frmCleanUpNotice.png";
inline constexpr char WelcomeBackground[] = ":/backgrounds/frmWelcome.png";
inline constexpr char NoActBackground[] = ":/backgrounds/frmNoAct.png";
inline constexpr char LoadBackground[] = ":/backgrounds/frmLoad.png";
inline constexpr char CustomConsistBackground[] = ":/backgrounds/frmCustomConsist.png";
inline constexpr char CustomMessageBackground[] = ":/backgrounds/frmCustomMessage.png";
inline constexpr char PackConfirmBackground[] = ":/backgrounds/frmPackConfirm.png";
inline constexpr char PackBackground[] = ":/backgrounds/frmPack.png";
inline constexpr char ReportOptionsBackground[] = ":/backgrounds/frmReportOptions.png";
inline constexpr char ActivityCheckBackground[] = ":/backgrounds/frmActivityCheck.png";

// The background of the window of that class name ("frmMain"); a null pixmap
// for a window without one.
QPixmap background(const QString& windowName);

// Makes the compiled pictures available; any use of background() does too.
// A static library's resources are registered only when something links them.
void install();

} // namespace Artwork
