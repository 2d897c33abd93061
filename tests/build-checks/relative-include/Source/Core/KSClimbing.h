// A header of a low floor that reaches a higher one by a relative path.
#pragma once

#include "KSErrorCodes.h"
#include "../Files/KSTemporaryNames.h"
