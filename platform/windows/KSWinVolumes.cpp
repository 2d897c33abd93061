// Drive roots, and network drives connected and disconnected.
#include "KSWindows.h"

#include <winnetwk.h>

#include <algorithm>
#include <vector>

#include "Platform.h"

namespace {

const DWORD kConnectableWithoutDevice = RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_NOLOCALDEVICE;

// A copy of the text in a buffer of at least MAX_PATH characters.
std::vector<wchar_t> NameBuffer(const std::wstring& text)
{
    std::vector<wchar_t> buffer(std::max<size_t>(MAX_PATH, text.size() + 1), L'\0');
    text.copy(buffer.data(), text.size());
    return buffer;
}

// Overwrites a text that must not outlive its use.
void Wipe(std::wstring& text)
{
    SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}

}  // namespace

short GetMountedDrives(std::vector<std::wstring>& roots)
{
    DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter)
        if (drives & (1u << letter))
            roots.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\");
    return 0;
}

short MountVolume(WStringPtr url, WStringPtr userName, WStringPtr password, WStringPtr mountPath)
{
    std::vector<wchar_t> remoteName = NameBuffer(*url);
    std::vector<wchar_t> localName = NameBuffer(*mountPath);
    NETRESOURCEW resource = {};
    resource.dwType = RESOURCETYPE_DISK;
    resource.dwUsage = kConnectableWithoutDevice;
    resource.lpRemoteName = remoteName.data();
    resource.lpLocalName = localName.data();
    DWORD answer = WNetAddConnection2W(&resource, password->c_str(), userName->c_str(), CONNECT_INTERACTIVE);
    Wipe(*password);
    return static_cast<short>(answer);
}

short UnMountVolume(WStringPtr mountPath)
{
    return static_cast<short>(WNetCancelConnection2W(mountPath->c_str(), 0, FALSE));
}
