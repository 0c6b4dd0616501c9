#pragma once

#include <QString>

// Moves a folder's tree into another folder, under its own name, and leaves
// a link to it in its place, as a user who keeps that folder elsewhere does.
// The other folder is made when missing; it may lie on another file system.
bool moveBehindLink(const QString& nativeFolder, const QString& nativeElsewhere);
