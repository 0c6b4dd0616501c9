/*
 * Records a route load as the loader would: gathers the current undo list's paths that lie inside
 * the simulator's load slot, then writes the load proof and the index entry under one fresh load
 * id.
 */
#include "support/LoadRecord.h"

#include "core/app/Layout.h"
#include "core/app/LoadedInIndex.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/UndoLists.h"

#include <QRegularExpression>

bool recordLoad(const QString& simulatorFolder, const QString& key)
{
    const QString slot = LoadSlot::folder(simulatorFolder);
    QStringList placed;
    for (const QString& line : UndoLists::read(UndoLists::currentFile())) {
        if (const std::optional<QString> path = UndoLists::insideSlot(slot, line))
            placed.append(path->mid(slot.size() + 1));
    }
    const QString loadId = LoadedRouteProof::newLoadId();
    // If the proof cannot be recorded, the index entry is not written.
    return LoadedRouteProof::record({ simulatorFolder, slot, key }, placed, loadId)
        && LoadedInIndex::write(key, loadId);
}

QByteArray withLoadIdShown(QByteArray bytes)
{
    // A load id is 36 characters of lowercase hex digits and hyphens; masking it makes output with
    // fresh ids compare equal.
    static const QRegularExpression id(QStringLiteral("LoadId=[0-9a-f-]{36}"));
    return QString::fromUtf8(bytes).replace(id, QStringLiteral("LoadId=<id>")).toUtf8();
}
