// The bundle's strings tables: the resource strings and the host strings of the macOS build.
#pragma once

#include <cstdint>
#include <string>

// The localized string of `id` in the plug-in bundle's table "Kestrune" (found by the bundle's
// identifier); the decimal id when the table lacks it, empty when there is no bundle.
void GetLocalizedString(unsigned short id, std::wstring& text);

// Copies the string `resourceId` of `table` in the bundle the call record names into the host's
// buffer, terminated, when it is shorter than capacity - 1 units; answers the units copied (0 for
// a missing string or one that does not fit).
uint32_t Sub_OSXLoadString(unsigned short resourceId, uint16_t* buffer, uint32_t capacity, const char* table);

enum class KSBundleLookup {
    ByIdentifier,  // the plug-in bundle's identifier
    OfCallRecord,  // the bundle the current call record names
};

// Asks the bundle for `key` in `table`, the key itself standing for a missing entry; false when
// there is no bundle or no answer.
bool LookUpBundleString(KSBundleLookup bundle, const char* table, const std::string& key, std::string& utf8);
