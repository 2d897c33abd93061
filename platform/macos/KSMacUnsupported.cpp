// The platform operations the macOS build does not offer: each answers "not supported".
// Operations not built yet go first, until the issues that build them replace them; the rest stay:
// the macOS build has no such attribute.
#include "KSErrorCodes.h"
#include "Platform.h"

// ---- For good: items carry no archive flag in the macOS build

short SetFileAttributeArchive(WStringPtr, bool)
{
    return kserr::kNotSupported;
}

short GetFileAttributeArchive(WStringPtr, bool&)
{
    return kserr::kNotSupported;
}
