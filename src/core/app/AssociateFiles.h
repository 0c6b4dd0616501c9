#pragma once

// Registers the library's two file types (".svz" route archives, ".svc"
// terrain caches) with the shell, both opened by Halvetch.exe in the program
// folder. Registry failures are ignored.
void AssociateFileTypes();

namespace FileTypes {

// The activation's registration step: runs AssociateFileTypes unless the
// registry's Associated marker starts with "Yes", then sets the marker, whether
// or not the registration took.
void associateOnce();

} // namespace FileTypes
