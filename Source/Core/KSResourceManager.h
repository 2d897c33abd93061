// The plug-in's resource strings: error and report texts by key, and the host's get-string answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "fmx/FMXValues.h"

class KSResourceManager {
public:
    // Fills the map once at start-up; a text that fails to load leaves its key out.
    static void InitializeResources();
    static short LoadResourceString(unsigned short resourceId, short key);
    // false, and `out` untouched, when the key has no text.
    static bool GetResourceString(short key, std::wstring& out);

private:
    static std::map<short, std::wstring> mStringMap;
};

// Answers the host's get-string message into its UTF-16 buffer of `capacity` units.
void Do_GetString(unsigned short stringId, uint64_t language, uint32_t capacity, uint16_t* buffer);

// A host string as a host text: part 0 the text before the first " (" or "|", part 1 the text
// before the first "|", part 2 the text after it; any other part the whole text.
void Do_GetString(unsigned short stringId, fmx::Text& text, int part);
