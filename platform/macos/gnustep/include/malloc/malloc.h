// Stand-in of the Mac's malloc zone interface: what the macOS layer uses of it.
#pragma once

#include <cstddef>

typedef struct KSMallocZone malloc_zone_t;

// Gives the system back the free memory of `zone` (every zone when null); `goal` 0 asks for all
// of it. Answers the bytes given back, as far as known.
size_t malloc_zone_pressure_relief(malloc_zone_t* zone, size_t goal);
