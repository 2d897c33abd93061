// The names the system gives no item, or takes for another name.
#include <cwchar>
#include <string>

#include "Platform.h"

namespace {

constexpr size_t kLongestName = 255;  // UTF-16 units
const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
const wchar_t* const kNumberedDevices[] = {L"COM", L"LPT"};
const wchar_t* const kDeviceDigits = L"123456789\u00b9\u00b2\u00b3";

// A device's name, in any case, before the first dot and without the blanks that end it.
bool IsDeviceName(const std::wstring& name)
{
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const wchar_t* device : kDevices)
        if (base == device)
            return true;
    for (const wchar_t* device : kNumberedDevices)
        if (base.size() == 4 && base.compare(0, 3, device) == 0 && std::wcschr(kDeviceDigits, base[3]))
            return true;
    return false;
}

}  // namespace

bool SystemRefusesName(const boost::filesystem::path& path)
{
    const std::wstring& name = path.native();
    if (name.size() > kLongestName)
        return true;
    if (name.empty())
        return false;
    // the system takes a dot or a blank off the end: the item would have another name
    if (name.back() == L'.' || name.back() == L' ')
        return true;
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"<>:\"/\\|?*", c))
            return true;
    return IsDeviceName(name);
}
