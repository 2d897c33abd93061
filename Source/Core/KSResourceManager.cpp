/*
 * Serves two kinds of text. Error and report texts are loaded into a map at start-up and copied
 * out by key; the host's own strings are read from the platform's resources on each request and
 * bypass the map. InitializeResources therefore has to run before anyone asks for an error text,
 * while Do_GetString doesn't need it.
 */
#include "KSResourceManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "KSErrorCodes.h"
#include "Platform.h"

std::map<short, std::wstring> KSResourceManager::mStringMap;

namespace {

// Guards mStringMap, which the loader writes and any thread building an error text may read.
std::mutex mapLock;

// Resource id and the key its text is kept under, in loading order: error messages under their
// code, the other texts under their own id.
const struct {
    // Entries load from top to bottom and a later one replaces an earlier one with the same key.
    // 23275 is listed twice with the same key, so the second load only stores its text again.
    unsigned short id;
    short key;
} kResourceKeys[] = {
    {23215, 0},                                {23205, kserr::kItemNotFound},             {23206, kserr::kIncorrectParameters},
    {23207, kserr::kFileIsReadOnly},           {23211, kserr::kIncorrectPath},            {23210, kserr::kFailedToOpenFile},
    {23213, kserr::kInvalidApplicationPath},   {23214, kserr::kApplicationNotFound},      {23218, kserr::kNotSupported},
    {23216, kserr::kUnknownError},             {23221, kserr::kDialogCancelled},          {23222, kserr::kLogFileCorrupted},
    {23223, kserr::kLogFileNotOpened},         {23224, kserr::kLogFileReopened},          {23225, kserr::kNoMoreLines},
    {23226, kserr::kLogDataOverflows},         {23227, kserr::kInternalError},            {23231, kserr::kDeviceNotReady},
    {23232, kserr::kInvalidDiskDrive},         {23233, kserr::kAccessDenied},             {23235, kserr::kFileAlreadyExists},
    {23293, kserr::kOperationCancelled},       {23236, kserr::kCannotCopyVolumes},        {23237, kserr::kCannotDeleteVolume},
    {23238, kserr::kInvalidCriterion},         {23239, kserr::kItemInUse},                {23240, kserr::kFileInputOutputError},
    {23241, kserr::kDestinationInsideSource},  {23242, kserr::kCannotConvertText},        {23243, kserr::kFeatureUnsupported},
    {23260, 23260},                            {23261, 23261},                            {23262, 23262},
    {23265, 23265},                            {23266, 23266},                            {23269, 23269},
    {23270, 23270},                            {23271, 23271},                            {23274, 23274},
    {23275, 23275},                            {23276, 23276},                            {23277, 23277},
    {23278, 23278},                            {23279, 23279},                            {23280, 23280},
    {23275, 23275},                            {23281, 23281},                            {23290, 23290},
    {23291, 23291},                            {23292, 23292},                            {23294, kserr::kDropzoneExists},
    {23295, kserr::kNoSuchDropzone},           {23296, kserr::kDropzoneNeedsLayout},      {23297, kserr::kVolumeNotMounted},
    {23298, kserr::kVolumeAlreadyMounted},     {23300, 23300},
};

const unsigned short kOptionString = 1;
const unsigned short kVersionText = 65000;

}  // namespace

void KSResourceManager::InitializeResources()
{
    for (const auto& entry : kResourceKeys)
        LoadResourceString(entry.id, entry.key);
    // Loaded last, so a platform text replaces a table text with the same key. The cast keeps ids
    // up to 32767 as they are; 40000 would end up under -25536.
    for (unsigned short id : PlatformResourceIds())
        LoadResourceString(id, static_cast<short>(id));
}

// The text is fetched before the lock is taken, so readers don't wait for the platform. On failure
// it answers -1 and leaves any text already kept under the key in place.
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
    // Copied while the lock is held, so the caller never keeps a reference into a map that a later
    // load may change.
    out = it->second;
    return true;
}

void Do_GetString(unsigned short stringId, uint64_t language, uint32_t capacity, uint16_t* buffer)
{
    (void)language;
    // Two ids are redirected: 129 reads the version text from its own resource group and 131 reads
    // the option string. Other ids are looked up unchanged.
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
    // Zero-filled because the text is read up to its first zero unit below; a text shorter than
    // the buffer is thus always ended.
    std::vector<uint16_t> buffer(capacity, 0);
    Do_GetString(stringId, 0, capacity, buffer.data());
    std::u16string whole(reinterpret_cast<const char16_t*>(buffer.data()));
    // For "Copy (a)|b" the " (" is at 4 and the bar at 8: part 0 gives "Copy", part 1 "Copy (a)"
    // and part 2 "b". A missing mark is npos, the largest value, so std::min picks the other mark,
    // and with neither present substr keeps the whole text. Part 2 needs its own test, since npos
    // + 1 wraps to 0 and would return everything.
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
