// The outcome of the last call: its code, its text and the id of the call that recorded them.
// Host threads share it; "last writer wins".
#pragma once

#include <atomic>
#include <memory>
#include <string>

extern std::atomic<short> lastFuncId;
extern std::atomic<short> ks_last_error;
extern thread_local short ks_last_ddl_error;

std::wstring GetLastErrorDescription();
// The text as the host takes it (UTF-16), shared rather than copied: a report can be long.
std::shared_ptr<const std::u16string> GetLastErrorUnits();

// Stores a code and its text as one step.
void RecordLastError(short code, const std::wstring& text);
void RecordLastError(short code, std::u16string&& units);

// Clears the last error code and the calling thread's last SQL error; answers 0.
short NoError();

// The answer an external function gives the host for `code`. direct: stores the code and answers
// it. Otherwise: -99 when a last error stands already (kept); else stores the code and answers 0
// for 0 and -99 for any other code.
short MapError(short code, bool direct);
