#pragma once

// The main window's checker condition for making the Load button blink:
// nothing is loaded ([Current] Loaded reads "No Data!") and the library holds
// an archive. The checker sets FlashTarget to "load" only while it is empty.
bool loadBlinkWanted();
