#pragma once

#include <QByteArray>
#include <QString>

// The load's record of a route as fixtures of a loaded route carry it: the
// slot's record, listing what the undo list says the load placed, and the
// library index naming the key with that load's identity. False when either
// could not be written.
[[nodiscard]] bool recordLoad(const QString& simulatorFolder, const QString& key);

// A record's or an index's bytes with the load's identity, drawn afresh by
// every load, shown as "<id>".
QByteArray withLoadIdShown(QByteArray bytes);
