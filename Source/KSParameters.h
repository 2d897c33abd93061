// Reading call parameters and setting call results.
#pragma once

#include <memory>
#include <string>

#include "fmx/FMXValues.h"

// The parameter at `index` as UTF-8; `defaultValue` when the host cannot give it.
std::unique_ptr<std::string> ParameterAsUTF8String(const fmx::DataVect& parameters, fmx::uint32 index,
                                                   const std::string& defaultValue);
std::string TextAsUTF8String(const fmx::Text& text);

void SetResult(const fmx::Text& text, fmx::Data& result);
void SetResult(const std::string& utf8, fmx::Data& result);
