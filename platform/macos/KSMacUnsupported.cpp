// The platform operations the macOS build does not offer: each answers "not supported".
// The first group is not built yet; the issues that build them replace these forms with the real
// ones (and remove them here). The second group stays: the macOS build has no such attribute.
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- Not built yet

short DisplayDialog(WStringPtr, WStringPtr, WStringPtr, WStringPtr, WStringPtr)
{
    return kserr::kNotSupported;
}

// ---- For good: items carry no archive flag in the macOS build

short SetFileAttributeArchive(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short GetFileAttributeArchive(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}
