// The platform operations the Windows build does not offer: each answers "not supported".
// The first group is not built yet; the issues that build them replace these forms with the real
// ones (and remove them here). The second group stays: the Windows build has no such attribute.
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- Not built yet

bool GetLayoutOffset(KSHostWindow, FMMode, Point& offset)
{
    offset = Point();
    return false;
}

// ---- For good: items carry no tags in the Windows build

short SetFileAttributeTag(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}

short SetFileAttributeTagAdd(WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}
