// The process's memory.
#include <malloc.h>

#include "Platform.h"

void ReturnFreedMemory()
{
    _heapmin();
}
