// What the macOS attribute operations decide without Cocoa.
#pragma once

#include <cstdint>
#include <string>

// The file date a selector names: "created", "modified" or "accessed", compared exactly; any
// other text names the creation date.
enum class FileDateKind { kCreated, kModified, kAccessed };
FileDateKind FileDateKindFromSelector(const std::string& selector);

// Year, month, day, hour, minute and second of a calendar date.
constexpr unsigned long kDateTextUnits = 252;

// The answer of a Cocoa call that failed: the mapped code of its error, and -99 when it gave no
// error or one that maps to success.
short MappedFailure(bool hasError, long code);

// Seconds since 1970 as a whole number, truncated toward zero.
int64_t WholeSeconds(double seconds);
// What the time form of GetFileAttributeDataTime answers for a date of these seconds since 1970.
int64_t UnixTimeOfDate(double seconds);

void LogIncorrectPath();
