// F_PREALLOCATE on Linux: the bytes asked for past the file's allocated end are claimed with
// fallocate, the file's length kept. Linux claims a range from the start, so the range reaches
// from 0 to the allocated bytes and the bytes asked for; holes inside it are claimed too.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "KSFileStore.h"

int PreallocateFileStore(int descriptor, fstore_t* store)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return -1;
    if (store->fst_posmode != F_PEOFPOSMODE) {
        errno = EINVAL;
        return -1;
    }
    const off_t allocated = static_cast<off_t>(status.st_blocks) * 512;
    if (store->fst_length <= 0) {
        store->fst_bytesalloc = 0;
        return 0;
    }
    if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, allocated + store->fst_length) != 0)
        return -1;
    store->fst_bytesalloc = store->fst_length;
    return 0;
}
