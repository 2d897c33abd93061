// The process's memory.
#include <malloc/malloc.h>

#include "Platform.h"

void ReturnFreedMemory()
{
    malloc_zone_pressure_relief(nullptr, 0);
}
