#pragma once

class CheckupRun;

// "Verifying consists...": looks every engine and wagon entry of every listed
// consist up in the train database. A consist naming a piece that is not where
// it says is recorded with the piece (and another folder holding a file of
// that name) and set aside; one that could not be moved is recorded so
// (ResultKeys::NotSetAside). The train names of the others are kept for the
// service verification. When the train set yielded nothing at all while the
// consists name stock, nothing is judged and nothing is set aside.
void VerifyConsists(CheckupRun& run);
