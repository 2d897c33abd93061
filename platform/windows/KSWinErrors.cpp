#include "KSWinErrors.h"

#include <map>

#include "KSErrorCodes.h"
#include "Platform.h"

namespace {

const std::map<int, short>& ErrorTable()
{
    // Built once, on first use, before any lookup can read it.
    static const std::map<int, short> table = {
        {0, kserr::kNoError},                 // ERROR_SUCCESS
        {2, kserr::kItemNotFound},            // ERROR_FILE_NOT_FOUND
        {3, kserr::kItemNotFound},            // ERROR_PATH_NOT_FOUND
        {5, kserr::kAccessDenied},            // ERROR_ACCESS_DENIED
        {15, kserr::kInvalidDiskDrive},       // ERROR_INVALID_DRIVE
        {16, kserr::kIsCurrentFolder},        // ERROR_CURRENT_DIRECTORY
        {18, kserr::kDiskFull},               // ERROR_NO_MORE_FILES
        {19, kserr::kCannotWriteFile},        // ERROR_WRITE_PROTECT
        {21, kserr::kDeviceNotReady},         // ERROR_NOT_READY
        {32, kserr::kItemInUse},              // ERROR_SHARING_VIOLATION
        {33, kserr::kFileIsReadOnly},         // ERROR_LOCK_VIOLATION
        {39, kserr::kHandleDiskFull},         // ERROR_HANDLE_DISK_FULL
        {53, kserr::kItemNotFound},           // ERROR_BAD_NETPATH
        {120, kserr::kAccessDenied},          // ERROR_CALL_NOT_IMPLEMENTED (the shell's answer for a source it cannot reach)
        {123, kserr::kIncorrectPath},         // ERROR_INVALID_NAME
        {183, kserr::kFileAlreadyExists},     // ERROR_ALREADY_EXISTS
        {206, kserr::kIncorrectPath},         // ERROR_FILENAME_EXCED_RANGE
        {1235, kserr::kDialogCancelled},      // ERROR_REQUEST_ABORTED
    };
    return table;
}

}  // namespace

short GetErrorFromSystemErrorCode(int systemError)
{
    const auto& table = ErrorTable();
    auto it = table.find(systemError);
    return it == table.end() ? kserr::kUnknownError : it->second;
}

short GetErrorFromFailedCall(unsigned long lastError)
{
    if (lastError == 0)
        return kserr::kUnknownError;
    return GetErrorFromSystemErrorCode(static_cast<int>(lastError));
}
