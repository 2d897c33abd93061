// System error numbers of the macOS platform operations (Cocoa error codes, OSStatus, errno) as
// plug-in codes.
#include <map>

#include "KSErrorCodes.h"
#include "Platform.h"

short GetErrorFromSystemErrorCode(int systemError)
{
    // filled once, before the first lookup answers, whichever host thread gets here first
    static const std::map<int, short> table = {
        {0, 0},                                {-5000, kserr::kAccessDenied},         {513, kserr::kAccessDenied},
        {-54, kserr::kAccessDenied},           {-37, kserr::kItemNotFound},           {-43, kserr::kItemNotFound},
        {4, kserr::kItemNotFound},             {-45, kserr::kFileIsReadOnly},         {-128, kserr::kDialogCancelled},
        {-1417, kserr::kDiskFull},             {3328, kserr::kFeatureUnsupported},    {-25310, kserr::kOperationCancelled},
        {-48, kserr::kFileAlreadyExists},
    };
    auto it = table.find(systemError);
    return it == table.end() ? kserr::kUnknownError : it->second;
}
