// Host path texts and native paths, both ways, relative texts resolved against the current
// database file's folder; the Windows build's forms of the same texts are read here too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KSPathConversion.h"
#include "KSWinPathRules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartPluginForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // the first byte chooses the conversion's flags
    const unsigned flags = data[0] & 1u;
    const std::wstring text = FuzzWideText(data + 1, size - 1);
    std::wstring native, reference;
    if (GetTextAsFilePathFromPathOrRef(native, text, flags))
        GetFilePathAsFileRefFromPathOrRef(reference, native);
    GetFilePathAsFileRefFromPathOrRef(reference, text);
    IsRelativeNativePath(text);
    // the Windows form's text rules (this build's disk cannot hold every Windows name)
    std::wstring windows;
    if (kspaths::win::HostTextAsNativePath(windows, text))
        kspaths::win::NativePathAsHostText(windows, (data[0] & 2u) != 0);
    return 0;
}
