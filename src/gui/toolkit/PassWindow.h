#pragma once

#include "gui/toolkit/Form.h"

// A progress window whose activation runs its pass. The pass runs once per
// showing: a message box it shows is no window of the program, so the
// activation that follows the showing stays the only one, and this makes
// sure of it. Nothing closes the window while the pass works, the close box
// included. The wait cursor shows from the start and goes when the window
// unloads, if the pass has not taken it away before.
class PassWindow : public Form {
    Q_OBJECT

protected:
    PassWindow();

    virtual void runPass() = 0;

    void activate() override;
    bool queryUnload() override { return !m_running; }
    void onUnload() override;

private:
    bool m_passStarted = false;
    bool m_running = false;
};
