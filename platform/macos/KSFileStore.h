// Claiming room for a file's bytes before they are written: a Mac's fcntl F_PREALLOCATE with its
// fstore_t. Linux has neither; the GNUstep build's stand-in answers the same request over its
// fallocate, which keeps the file's length.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#if defined(GNUSTEP)
typedef struct fstore {
    unsigned int fst_flags;  // F_ALLOCATECONTIG, F_ALLOCATEALL
    int fst_posmode;         // F_PEOFPOSMODE: from the file's allocated end on
    off_t fst_offset;
    off_t fst_length;        // how many bytes to claim
    off_t fst_bytesalloc;    // how many were claimed
} fstore_t;
constexpr unsigned int F_ALLOCATECONTIG = 0x2;
constexpr unsigned int F_ALLOCATEALL = 0x4;
constexpr int F_PEOFPOSMODE = 3;
// fcntl(descriptor, F_PREALLOCATE, store): 0, or -1 with errno.
int PreallocateFileStore(int descriptor, fstore_t* store);
#else
inline int PreallocateFileStore(int descriptor, fstore_t* store)
{
    return fcntl(descriptor, F_PREALLOCATE, store);
}
#endif
