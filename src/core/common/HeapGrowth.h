#pragma once

// How the process's heaps grow.
namespace HeapGrowth {

// Every heap grows by a system call that holds the process's memory map
// against the page faults of all its other threads. By default a heap grows
// 128 KiB at a time, so an import that lists a route of 20,000 files on
// three threads at once (our listing, libzip's open, the kept copy) makes
// nearly two thousand such calls, each stalling the other two. Growing
// 8 MiB at a time makes a few dozen; the pages are still taken only when
// first written, and a heap keeps at most that much free at its top.
// Setting the step stops the C library from raising, as blocks are freed,
// the size from which a block gets a mapping of its own; that size is set
// with it, high enough that compressing an entry (zlib's state of a few
// hundred KiB) takes no mapping of its own each time.
// Called first in main, before any thread runs.
void growInLargeSteps();

} // namespace HeapGrowth
