// The process's file-creation mask, for files that take the mode a new file would have.
#pragma once

#include <sys/types.h>

// Reading it means setting it: meanwhile it keeps every bit for the group and others, so that a
// file another thread makes then is never more open than meant.
mode_t CreationMask();
