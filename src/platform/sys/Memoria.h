#pragma once
// How the process's allocator gives memory back to the system.

// Keeps freed memory in the process instead of returning it at once.  The
// toolkit's PDF and print engines allocate and free a few hundred kilobytes
// for every page they write (the page's compressed stream); with the C
// library's defaults each page hands that memory back to the system and
// faults it in again, which made writing a long report three to four times
// slower.  Called once, first thing in main().  Without glibc: nothing.
void AjustaAlocadorMemoria();
