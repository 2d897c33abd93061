// The platform operations the Windows build does not offer: each answers "not supported".
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- Items carry no tags in the Windows build

short SetFileAttributeTag(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}

short SetFileAttributeTagAdd(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}
