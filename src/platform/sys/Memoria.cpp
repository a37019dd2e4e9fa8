#include "platform/sys/Memoria.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void AjustaAlocadorMemoria() {
#if defined(__GLIBC__)
    // Up to 64 MB free at the top of the heap stay with the process, and
    // blocks below 32 MB come from the heap (fixed thresholds also turn off
    // the library's own moving of them).
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}
