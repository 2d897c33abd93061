// <windows.h> without the macros that would rename our platform operations.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef GetUserName
