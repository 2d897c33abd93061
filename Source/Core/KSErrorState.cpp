#include "KSErrorState.h"
#include "KSErrorCodes.h"

#include <mutex>

std::atomic<short> lastFuncId{-1};
std::atomic<short> ks_last_error{0};
thread_local short ks_last_ddl_error = 0;

namespace {
std::mutex descriptionLock;
std::wstring ks_last_error_description;
}  // namespace

std::wstring GetLastErrorDescription()
{
    std::lock_guard<std::mutex> guard(descriptionLock);
    return ks_last_error_description;
}

void SetLastErrorDescription(const std::wstring& text)
{
    std::lock_guard<std::mutex> guard(descriptionLock);
    ks_last_error_description = text;
}

void RecordLastError(short code, const std::wstring& text)
{
    std::lock_guard<std::mutex> guard(descriptionLock);
    ks_last_error = code;
    ks_last_error_description = text;
}

short NoError()
{
    ks_last_error = 0;
    ks_last_ddl_error = 0;
    return 0;
}

short MapError(short code, bool direct)
{
    if (direct) {
        ks_last_error = code;
        return code;
    }
    if (ks_last_error != 0)
        return kserr::kUnknownError;
    ks_last_error = code;
    return code == 0 ? 0 : kserr::kUnknownError;
}
