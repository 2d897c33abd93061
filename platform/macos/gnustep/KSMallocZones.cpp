// The malloc zone calls over the C library's allocator.
#include <malloc.h>

#include <malloc/malloc.h>

size_t malloc_zone_pressure_relief(malloc_zone_t*, size_t)
{
    malloc_trim(0);
    return 0;
}
