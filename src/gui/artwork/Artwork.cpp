/*
 * Gives each window its compiled background picture, looked up by the window's class name. The
 * compiled resources are registered on first use, whichever entry point runs first.
 */
#include "Artwork.h"

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerArtworkResources()
{
    Q_INIT_RESOURCE(artwork);
}

namespace Artwork {

void install()
{
    // A function-local static is initialised once, so repeated calls to install or background
    // register the resources only on the first call.
    static const bool registered = (registerArtworkResources(), true);
    Q_UNUSED(registered);
}

QPixmap background(const QString& windowName)
{
    install();
    static const struct {
        const char* window;
        const char* path;
    } backgrounds[] = {
        { "frmMain", MainBackground },
        { "frmOptions", OptionsBackground },
        { "frmRoutes", RoutesBackground },
        { "frmZipCheck", ZipCheckBackground },
        { "frmInitProg", InitProgBackground },
        { "frmCleanUp", CleanUpBackground },
        { "frmCleanUpNotice", CleanUpNoticeBackground },
        { "frmWelcome", WelcomeBackground },
        { "frmNoAct", NoActBackground },
        { "frmLoad", LoadBackground },
        { "frmCustomConsist", CustomConsistBackground },
        { "frmCustomMessage", CustomMessageBackground },
        { "frmPackConfirm", PackConfirmBackground },
        { "frmPack", PackBackground },
        { "frmReportOptions", ReportOptionsBackground },
        { "frmActivityCheck", ActivityCheckBackground },
    };
    // The table is searched in order. A name missing from it, or written in a different case,
    // returns a null pixmap.
    for (const auto& entry : backgrounds) {
        if (windowName == QLatin1String(entry.window)) {
            return QPixmap(QString::fromLatin1(entry.path));
        }
    }
    return {};
}

} // namespace Artwork
