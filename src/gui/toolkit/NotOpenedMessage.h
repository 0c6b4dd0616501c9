#pragma once

#include "core/common/Shell.h"

#include <QString>

// The one message that tells the user a document, folder, report, help page
// or web page did not open, naming it (a path in its one display form) so that
// it can be opened by hand.
namespace NotOpenedMessage {

QString text(const QString& target);
void show(const QString& target);
// Shows it when the opening failed.
void showIfFailed(const Shell::Opening& opening);

} // namespace NotOpenedMessage
