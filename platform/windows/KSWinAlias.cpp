// Aliases are shell links (".lnk" files) in the Windows build. The host provides the calling
// thread's COM.
#include "KSErrorCodes.h"
#include "KSWindows.h"

#include <shlobj.h>

#include <vector>

#include "KSLogger.h"
#include "KSWinErrors.h"
#include "Platform.h"

namespace {

// Releases a COM interface on every way out.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (mPointer)
            mPointer->Release();
    }
    // A copy would hold the same pointer and release the one reference a second time, so copying
    // is shut off.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // For calls that hand back an interface with its reference already counted. Use it only while
    // the holder is empty, because a pointer already held would be overwritten without its
    // Release.
    Interface** Out() { return &mPointer; }
    Interface* operator->() const { return mPointer; }

private:
    Interface* mPointer = nullptr;
};

// The system's name for a new link to `source`, in the source's folder.
short NewLinkName(const std::wstring& source, std::wstring& link)
{
    // For "C:\Docs\a.txt" the folder is "C:\Docs"; a bare "a.txt" names no folder and is refused.
    size_t separator = source.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return kserr::kIncorrectPath;
    std::wstring folder = source.substr(0, separator);
    // The shell call takes no buffer length and expects room for at least MAX_PATH characters.
    std::vector<wchar_t> name(1024, L'\0');
    BOOL mustCopy = FALSE;
    if (SHGetNewLinkInfoW(source.c_str(), folder.c_str(), name.data(), &mustCopy, SHGNLI_PREFIXNAME) != TRUE)
        return GetErrorFromFailedCall(GetLastError());
    link = name.data();
    return 0;
}

}  // namespace

// An empty `link` lets the system choose the name beside the source; a given one is used as it
// stands.
short CreateAlias(const std::wstring& source, const std::wstring& link)
{
    std::wstring linkPath = link;
    if (linkPath.empty()) {
        short code = NewLinkName(source, linkPath);
        if (code != 0)
            return code;
    }
    KS_LOG(debug) << "sourcePath: " << wstring_to_utf8(source);
    KS_LOG(debug) << "link: " << wstring_to_utf8(linkPath);
    ComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.Out()))))
        return kserr::kUnknownError;
    if (FAILED(shellLink->SetPath(source.c_str())))
        return kserr::kUnknownError;
    // The target set above lives only in the link object; its IPersistFile side is what writes the
    // ".lnk" file.
    ComPtr<IPersistFile> file;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))))
        return kserr::kUnknownError;
    return file->Save(linkPath.c_str(), TRUE) == E_ACCESSDENIED ? kserr::kAccessDenied : 0;
}
