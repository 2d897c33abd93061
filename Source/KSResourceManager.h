// The plug-in's resource strings: error and report texts by key, and the host's get-string answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class KSResourceManager {
public:
    static void InitializeResources();
    static short LoadResourceString(unsigned short resourceId, short key);
    static bool GetResourceString(short key, std::wstring& out);

private:
    static std::map<short, std::wstring> mStringMap;
};

// Answers the host's get-string message into its UTF-16 buffer.
void Do_GetString(unsigned short stringId, uint64_t language, uint32_t capacity, uint16_t* buffer);
