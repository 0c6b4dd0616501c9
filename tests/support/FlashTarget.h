#pragma once

#include <QString>

// ProgramState's FlashTarget by the stem of its button's faces ("load",
// "manage", ...; "" for none), the way the tests name the blinking button.
QString flashTarget();
// A stem that names no button ("Load", "unknown") leaves none blinking.
void setFlashTarget(const QString& stem);
