#include "KSResourceManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform.h"

std::map<short, std::wstring> KSResourceManager::mStringMap;

namespace {

std::mutex mapLock;

// Resource id and the key its text is kept under, in loading order: error messages under their
// code, the other texts under their own id.
const struct {
    unsigned short id;
    short key;
} kResourceKeys[] = {
    {23215, 0},     {23205, -53},   {23206, -8},    {23207, -59},   {23211, -50},   {23210, -52},
    {23213, -51},   {23214, -54},   {23218, -15},   {23216, -99},   {23221, -72},   {23222, -23},
    {23223, -22},   {23224, -21},   {23225, -24},   {23226, -25},   {23227, -71},   {23231, -67},
    {23232, -66},   {23233, -58},   {23235, -75},   {23293, -81},   {23236, -82},   {23237, -83},
    {23238, -17},   {23239, -57},   {23240, -55},   {23241, -80},   {23242, -18},   {23243, -49},
    {23260, 23260}, {23261, 23261}, {23262, 23262}, {23265, 23265}, {23266, 23266}, {23269, 23269},
    {23270, 23270}, {23271, 23271}, {23274, 23274}, {23275, 23275}, {23276, 23276}, {23277, 23277},
    {23278, 23278}, {23279, 23279}, {23280, 23280}, {23275, 23275}, {23281, 23281}, {23290, 23290},
    {23291, 23291}, {23292, 23292}, {23294, -30},   {23295, -31},   {23296, -32},   {23297, -35},
    {23298, -36},   {23300, 23300},
};

const unsigned short kOptionString = 1;
const unsigned short kVersionText = 65000;

}  // namespace

void KSResourceManager::InitializeResources()
{
    for (const auto& entry : kResourceKeys)
        LoadResourceString(entry.id, entry.key);
    for (unsigned short id : PlatformResourceIds())
        LoadResourceString(id, static_cast<short>(id));
}

short KSResourceManager::LoadResourceString(unsigned short resourceId, short key)
{
    std::wstring text;
    if (!LoadResourceText(resourceId, text))
        return -1;
    std::lock_guard<std::mutex> guard(mapLock);
    mStringMap[key] = text;
    return 0;
}

bool KSResourceManager::GetResourceString(short key, std::wstring& out)
{
    std::lock_guard<std::mutex> guard(mapLock);
    auto it = mStringMap.find(key);
    if (it == mStringMap.end())
        return false;
    out = it->second;
    return true;
}

void Do_GetString(unsigned short stringId, uint64_t language, uint32_t capacity, uint16_t* buffer)
{
    (void)language;
    if (stringId == 129)
        LoadHostString(kVersionText, "KSPluginVersion", buffer, capacity);
    else if (stringId == 131)
        LoadHostString(kOptionString, "Kestrune", buffer, capacity);
    else
        LoadHostString(stringId, "Kestrune", buffer, capacity);
}

void Do_GetString(unsigned short stringId, fmx::Text& text, int part)
{
    const uint32_t capacity = 4096;
    std::vector<uint16_t> buffer(capacity, 0);
    Do_GetString(stringId, 0, capacity, buffer.data());
    std::u16string whole(reinterpret_cast<const char16_t*>(buffer.data()));
    size_t bar = whole.find(u'|');
    std::u16string kept = whole;
    if (part == 0)
        kept = whole.substr(0, std::min(whole.find(u" ("), bar));
    else if (part == 1)
        kept = whole.substr(0, bar);
    else if (part == 2)
        kept = bar == std::u16string::npos ? std::u16string() : whole.substr(bar + 1);
    text.AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(kept.data()), static_cast<fmx::uint32>(kept.size()));
}
