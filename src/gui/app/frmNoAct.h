#pragma once

#include "gui/toolkit/Form.h"

#include <QString>

class ImageButton;

// Asks whether to load a route that has no activity to drive: Load goes on
// with the load window, Cancel gives up. Its texts are in its picture.
class frmNoAct : public Form {
    Q_OBJECT

public:
    frmNoAct();

    ImageButton* btnLoad;
    ImageButton* btnCancel;

    // The display name the load window shows, as the gate read it.
    void setRouteName(const QString& name) { m_routeName = name; }

    // Event handlers, public so that tests raise them as the window would.
    void btnLoad_Click();
    void btnCancel_Click();

protected:
    void activate() override { centre(); }

private:
    QString m_routeName;
};
