#pragma once

class ProgressSink;

// The first half of Add Routes, before the import pass: a fresh record of the
// run (routereport.ini), the downloads that files.hvl names set aside into
// original_zips\Not_Installed, and every download that wraps a
// self-extracting installer rebuilt as a plain "Sorvn-" zip. The pre-pass
// window runs it from its activation.
namespace AddRoutesPrePass {

void run(ProgressSink& progress);

} // namespace AddRoutesPrePass
