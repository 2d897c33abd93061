// Resource strings and host strings from the bundle's strings tables.
#include "KSMacResources.h"

#include <boost/locale/encoding_utf.hpp>

#include "Platform.h"

void GetLocalizedString(unsigned short id, std::wstring& text)
{
    // The id in decimal is the key, so id 128 is looked up as "128". The lookup's answer is not
    // checked; what it leaves in utf8 becomes the text.
    std::string utf8;
    LookUpBundleString(KSBundleLookup::ByIdentifier, "Kestrune", std::to_string(id), utf8);
    text = utf8_to_wstring(utf8);
}

uint32_t Sub_OSXLoadString(unsigned short resourceId, uint16_t* buffer, uint32_t capacity, const char* table)
{
    // Zero must be refused before the unsigned capacity - 1 below, which would wrap to a huge
    // limit.
    if (!buffer || capacity < 2)
        return 0;
    std::string key = std::to_string(resourceId), utf8;
    // The lookup gives back the key for a missing entry, so a text equal to its own id also counts
    // as missing.
    if (!LookUpBundleString(KSBundleLookup::OfCallRecord, table, key, utf8) || utf8 == key)
        return 0;
    std::u16string units = boost::locale::conv::utf_to_utf<char16_t>(utf8);
    // Sizes are UTF-16 units, two for a character beyond U+FFFF. Capacity 10 takes at most 8 units
    // plus the terminator; a longer text leaves the buffer untouched.
    if (units.size() >= capacity - 1)
        return 0;
    std::copy(units.begin(), units.end(), buffer);
    buffer[units.size()] = 0;
    return static_cast<uint32_t>(units.size());
}

// Every id has a text: a missing entry gives its decimal id.
bool LoadResourceText(unsigned short id, std::wstring& text)
{
    GetLocalizedString(id, text);
    return true;
}

std::vector<unsigned short> PlatformResourceIds()
{
    return {};
}

uint32_t LoadHostString(unsigned short resourceId, const char* table, uint16_t* buffer, uint32_t capacity)
{
    return Sub_OSXLoadString(resourceId, buffer, capacity, table);
}
