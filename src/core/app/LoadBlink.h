#pragma once

#include "core/common/ReadStamp.h"

#include <QString>

// The main window's checker condition for making the Load button blink:
// nothing is loaded ([Current] Loaded reads "No Data!") and the library holds
// an archive. The checker asks 20 times a second; the index is read and the
// library listed again only when they may have changed since the last time.
class LoadBlink {
public:
    bool wanted();

private:
    ReadStamp m_indexRead;
    QString m_loaded;
    ReadStamp m_libraryRead;
    bool m_holdsArchive = false;
};
