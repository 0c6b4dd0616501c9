#include "core/common/NumberedName.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

QString numberedName(const QString& folder, const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString name = stem + QStringLiteral(" (") + QString::number(n) + u')' + extension;
        if (!FileSystem::exists(WinPath::join(folder, name)))
            return name;
    }
}
