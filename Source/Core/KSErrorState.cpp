/*
 * Keeps the last error for the whole process: its code in an atomic, its text in an immutable
 * UTF-16 string that is replaced under descriptionLock. Both recorders end in the UTF-16 overload,
 * and the wide getter converts that same stored text on demand. A reader holds its own reference,
 * so a later record never changes a text already handed out.
 */
#include "KSErrorState.h"
#include "KSErrorCodes.h"
#include "KSUTF16.h"

#include <mutex>

std::atomic<short> lastFuncId{-1};
std::atomic<short> ks_last_error{0};
thread_local short ks_last_ddl_error = 0;

namespace {
std::mutex descriptionLock;
// held in the host's form: what the host is handed back is the text as it was recorded
std::shared_ptr<const std::u16string> ks_last_error_description = std::make_shared<const std::u16string>();
}  // namespace

std::wstring GetLastErrorDescription()
{
    return UnitsToWide(*GetLastErrorUnits());
}

std::shared_ptr<const std::u16string> GetLastErrorUnits()
{
    std::lock_guard<std::mutex> guard(descriptionLock);
    return ks_last_error_description;
}

void RecordLastError(short code, const std::wstring& text)
{
    RecordLastError(code, WideToUnits(text));
}

void RecordLastError(short code, std::u16string&& units)
{
    // Allocated before the lock is taken. As it is declared before the guard, it also outlives it:
    // after the swap it holds the old text, which is released once the lock is free.
    auto stored = std::make_shared<const std::u16string>(std::move(units));
    std::lock_guard<std::mutex> guard(descriptionLock);
    ks_last_error = code;
    ks_last_error_description.swap(stored);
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
    // With no error standing, -53 is stored and answered as -99; a following 0 then also answers
    // -99, until something stores 0.
    if (ks_last_error != 0)
        return kserr::kUnknownError;
    ks_last_error = code;
    return code == 0 ? 0 : kserr::kUnknownError;
}
