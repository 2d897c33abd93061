// The three dates of an item on Windows: read as seconds since 1970 or as local-time text, set
// from seconds. Local time follows the time-zone rule in force on the date itself.
#include "KSWindows.h"

#include <cstring>
#include <ctime>

#include "KSErrorCodes.h"
#include "KSWinHandle.h"
#include "KSWinErrors.h"
#include "KSWinLongPaths.h"
#include "Platform.h"

namespace {

const long long kTicksPerSecond = 10000000LL;
const long long kTicksFrom1601To1970 = 116444736000000000LL;
const char kDateTextPattern[] = "%d/%m/%Y %I:%M:%S %p";
const char kTimeTextPattern[] = "%d/%m/%Y %I:%M %p";
const size_t kTextBufferSize = 32;

enum class DateKind { kCreated, kModified, kAccessed };

// "modified" and "accessed" exactly; any other word, "created" among them, the creation date.
DateKind DateKindOf(const StringPtr& selector)
{
    if (selector && *selector == "modified")
        return DateKind::kModified;
    if (selector && *selector == "accessed")
        return DateKind::kAccessed;
    return DateKind::kCreated;
}

// System FILETIME to seconds since 1970, the fraction dropped toward zero.
long long FileTimeToTime(const FILETIME& time)
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return (static_cast<long long>(ticks.QuadPart) - kTicksFrom1601To1970) / kTicksPerSecond;
}

// Seconds since 1970 to a system FILETIME; false before 1601 or past what a FILETIME holds.
bool TimeToFileTime(int64_t seconds, FILETIME& time)
{
    const long long kLatest = (0x7FFFFFFFFFFFFFFFLL - kTicksFrom1601To1970) / kTicksPerSecond;
    const long long kEarliest = -kTicksFrom1601To1970 / kTicksPerSecond;
    if (seconds < kEarliest || seconds > kLatest)
        return false;
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<unsigned long long>(seconds * kTicksPerSecond + kTicksFrom1601To1970);
    time.dwLowDateTime = ticks.LowPart;
    time.dwHighDateTime = ticks.HighPart;
    return true;
}

// UTC to local time under the zone's rules of that year; the system's call that knows the rules
// of past years where it has one (not every system does).
bool ToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local)
{
    typedef BOOL(WINAPI * ConvertWithRules)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
    static const auto convert = reinterpret_cast<ConvertWithRules>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SystemTimeToTzSpecificLocalTimeEx")));
    DYNAMIC_TIME_ZONE_INFORMATION zone;
    if (convert && GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID && convert(&zone, &utc, &local))
        return true;
    return SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) != 0;
}

// The local time of a moment, under the time-zone rule of that moment's own date.
bool LocalTimeOf(const FILETIME& moment, std::tm& fields)
{
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&moment, &utc) || !ToLocalTime(utc, local))
        return false;
    std::memset(&fields, 0, sizeof(fields));
    fields.tm_sec = local.wSecond;
    fields.tm_min = local.wMinute;
    fields.tm_hour = local.wHour;
    fields.tm_mday = local.wDay;
    fields.tm_mon = local.wMonth - 1;
    fields.tm_year = local.wYear - 1900;
    fields.tm_wday = local.wDayOfWeek;
    fields.tm_isdst = -1;
    return true;
}

// The moment as local-time text in the pattern, appended.
bool AppendLocalText(const FILETIME& moment, const char* pattern, std::wstring& text)
{
    std::tm fields;
    if (!LocalTimeOf(moment, fields))
        return false;
    char buffer[kTextBufferSize] = {};
    if (std::strftime(buffer, sizeof(buffer), pattern, &fields) == 0)
        return false;
    text += utf8_to_wstring(buffer);
    return true;
}

short ReadDate(const WStringPtr& path, const StringPtr& selector, FILETIME& date)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(*path).c_str(), GetFileExInfoStandard, &data))
        return GetErrorFromFailedCall(GetLastError());
    switch (DateKindOf(selector)) {
    case DateKind::kModified:
        date = data.ftLastWriteTime;
        break;
    case DateKind::kAccessed:
        date = data.ftLastAccessTime;
        break;
    case DateKind::kCreated:
        date = data.ftCreationTime;
        break;
    }
    return 0;
}

}  // namespace

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, std::wstring& text)
{
    FILETIME date{};
    if (short failure = ReadDate(path, selector, date))
        return failure;
    if (!AppendLocalText(date, kDateTextPattern, text))
        return GetErrorFromFailedCall(GetLastError());
    return 0;
}

short GetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t& unixTime)
{
    FILETIME date{};
    if (short failure = ReadDate(path, selector, date))
        return failure;
    unixTime = FileTimeToTime(date);
    return 0;
}

short GetFileDataTimeFromTime(const int64_t& unixTime, std::wstring& text)
{
    FILETIME moment;
    if (TimeToFileTime(unixTime, moment))
        AppendLocalText(moment, kTimeTextPattern, text);
    return 0;
}

short SetFileAttributeDataTime(WStringPtr path, StringPtr selector, int64_t unixTime)
{
    // only the chosen date is handed over; the others stay as they are
    FILETIME date;
    DateKind kind = DateKindOf(selector);
    if (!TimeToFileTime(unixTime, date))
        return GetErrorFromSystemErrorCode(ERROR_INVALID_PARAMETER);
    KSWinHandle file(CreateFileW(SystemPath(*path).c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen())
        return GetErrorFromFailedCall(GetLastError());
    if (!SetFileTime(file.Get(), kind == DateKind::kCreated ? &date : nullptr,
                     kind == DateKind::kAccessed ? &date : nullptr, kind == DateKind::kModified ? &date : nullptr))
        return GetErrorFromFailedCall(GetLastError());
    return 0;
}
