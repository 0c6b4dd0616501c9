#include "core/app/ProgramFolderTree.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"

namespace ProgramFolderTree {

const QStringList& folders()
{
    static const QStringList tails {
        QStringLiteral("\\original_zips"),
        QStringLiteral("\\downloaded_routes"),
        QStringLiteral("\\routes"),
        QStringLiteral("\\routes\\terrain_cache"),
        QStringLiteral("\\routes\\activities"),
        QStringLiteral("\\routes\\custom"),
        QStringLiteral("\\routes\\activities\\activities"),
        QStringLiteral("\\routes\\activities\\paths"),
        QStringLiteral("\\routes\\activities\\services"),
        QStringLiteral("\\routes\\activities\\traffic"),
        QStringLiteral("\\routes\\consists"),
        QStringLiteral("\\routes\\route_info"),
        QStringLiteral("\\routes\\route_pics"),
        QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info\\trains"),
        QStringLiteral("\\resources\\temp"),
        QStringLiteral("\\resources\\ziptemp"),
        QStringLiteral("\\resources\\ziptemp2"),
        QStringLiteral("\\original_zips\\Not_Installed"),
        QStringLiteral("\\original_zips\\bad_zip_files"),
        QStringLiteral("\\original_zips\\Installed"),
        QStringLiteral("\\routes\\Saves"),
    };
    return tails;
}

// The start-up reports nothing; a folder that cannot be made fails the pass
// that needs it, which says so.
void createFolders()
{
    for (const QString& tail : folders()) {
        const QString folder = ProgramFolder::file(tail);
        if (!FileExists(folder))
            static_cast<void>(FileSystem::makeFolder(folder));
    }
}

void restoreUndoLists()
{
    for (const char* list : { "\\current.hvl", "\\default.hvl" }) {
        const QString target = ProgramFolder::settingsFolder() + QLatin1String(list);
        // A list still missing reads as empty: the load then has nothing to undo.
        if (!FileExists(target))
            static_cast<void>(
                FileSystem::copyFile(ProgramFolder::miscInfo() + QLatin1String(list), target, false));
    }
}

void copyShippedPages()
{
    struct ShippedCopy {
        const char* source; // in misc_info
        const char* target; // under the program folder
    };
    static constexpr ShippedCopy copies[] = {
        { "\\PLEASE_READ_THIS!.html", "\\original_zips\\PLEASE_READ_THIS!.html" },
        { "\\installed_info.html", "\\original_zips\\Installed\\installed_info.html" },
        { "\\not_installed_info.html", "\\original_zips\\Not_Installed\\not_installed_info.html" },
        { "\\bad_files_info.html", "\\original_zips\\bad_zip_files\\bad_files_info.html" },
        // The picture a lookup for the sentinel key "No Data!" finds.
        { "\\hvnone.jpg", "\\routes\\hvno data!.jpg" },
    };
    // Explanatory pages and a placeholder picture: the next start-up tries again.
    for (const ShippedCopy& copy : copies) {
        static_cast<void>(FileSystem::copyFile(ProgramFolder::miscInfo() + QLatin1String(copy.source),
            ProgramFolder::file(QLatin1String(copy.target)), true));
    }
}

} // namespace ProgramFolderTree
