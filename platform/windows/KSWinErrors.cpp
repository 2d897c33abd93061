#include "KSWinErrors.h"

#include <map>

#include "Platform.h"

namespace {

const std::map<int, short>& ErrorTable()
{
    // Built once, on first use, before any lookup can read it.
    static const std::map<int, short> table = {
        {0, 0},       // ERROR_SUCCESS
        {2, -53},     // ERROR_FILE_NOT_FOUND
        {3, -53},     // ERROR_PATH_NOT_FOUND
        {5, -58},     // ERROR_ACCESS_DENIED
        {15, -66},    // ERROR_INVALID_DRIVE
        {16, -61},    // ERROR_CURRENT_DIRECTORY
        {18, -79},    // ERROR_NO_MORE_FILES
        {19, -62},    // ERROR_WRITE_PROTECT
        {21, -67},    // ERROR_NOT_READY
        {32, -57},    // ERROR_SHARING_VIOLATION
        {33, -59},    // ERROR_LOCK_VIOLATION
        {39, -63},    // ERROR_HANDLE_DISK_FULL
        {53, -53},    // ERROR_BAD_NETPATH
        {120, -58},   // ERROR_CALL_NOT_IMPLEMENTED (the shell's answer for a source it cannot reach)
        {123, -50},   // ERROR_INVALID_NAME
        {183, -75},   // ERROR_ALREADY_EXISTS
        {206, -50},   // ERROR_FILENAME_EXCED_RANGE
        {1235, -72},  // ERROR_REQUEST_ABORTED
    };
    return table;
}

const short kUnknownError = -99;

}  // namespace

short GetErrorFromSystemErrorCode(int systemError)
{
    const auto& table = ErrorTable();
    auto it = table.find(systemError);
    return it == table.end() ? kUnknownError : it->second;
}

short GetErrorFromFailedCall(unsigned long lastError)
{
    if (lastError == 0)
        return kUnknownError;
    return GetErrorFromSystemErrorCode(static_cast<int>(lastError));
}
