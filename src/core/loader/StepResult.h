#pragma once

#include <QString>

// What a step of a pass that moves the user's state reports: nothing when it
// did all of its work, else why it stopped, in the words the bar shows.
struct [[nodiscard]] StepResult {
    QString failure;

    bool ok() const { return failure.isEmpty(); }
    static StepResult done() { return {}; }
    static StepResult failed(const QString& why) { return { why }; }
};
