// A text of the function registry, as UTF-8.
#pragma once

#include <string>

#include "fmx/FMXValues.h"

std::string RegistryText(void (*get)(int, fmx::TextUniquePtr&), int id);
