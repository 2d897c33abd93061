// Recording fakes over the platform operations that act on items, volumes, the host window and the
// user (the KS_OPERATION rows of KSPlatformOperations.def). A unit-test program links them
// (kestrune_fake_platform) in place of the real operations, next to the real platform services.
// Every call is recorded with its inputs as texts. A call whose operation is scripted answers from
// the script; every other call goes on to the build's real operation (linked under the name
// ksreal_<operation>, see CMakeLists.txt), as the system answers it.
//
// The fakes are made from the table: a new operation needs nothing here, unless its result or an
// input is of a type no fake has met yet (FakeOperations.cpp: Text, GiveOut, Answer).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class KSDropTarget;

namespace fake {

// One call of a fake: its recorded name (overloads are told apart by a suffix: "UpdateProgressDialog"
// (value and text) and "UpdateProgressDialog:total"; "GetFileAttributeDataTime" (text) and
// "GetFileAttributeDataTime:time") and its inputs.
struct Call {
    std::string operation;
    std::vector<std::wstring> arguments;  // flags as "true"/"false", numbers in decimal, pointers
                                          // (and texts through them) as whether they are given
    std::vector<const void*> addresses;   // the pointers among the inputs, in order
};

// What one operation answers. A call is scripted when an answer applies to it (the first that
// applies: the answer of its n-th call (from 1), the answer for a first argument whose file name is
// given, the answer of every call), or when the script gives out values: it then answers that code
// (0 when none applies) with the out values given. A scripted result other than a code: a flag is
// the scripted flag (false without one), a text pointer the scripted text, a file or output none,
// a launch outcome the code with the number as status and the flag as refusal, a command status
// the code as status and exit code, a folder read no entries and, for a code other than 0, the
// standard error (boost::system::errc) of that number.
struct Script {
    std::map<size_t, short> answerOfCall;
    std::map<std::wstring, short> answerForName;
    std::optional<short> answer;
    // the out values given (texts of paths are appended to the caller's list)
    std::optional<std::wstring> text;
    std::optional<bool> flag;
    std::optional<int64_t> number;
    std::optional<std::vector<unsigned char>> bytes;
    std::optional<std::vector<std::wstring>> texts;

    bool GivesValues() const { return text || flag || number || bytes || texts; }
};

// Every call since the last Reset, in order; the calls of one operation.
const std::vector<Call>& Calls();
std::vector<Call> CallsOf(const std::string& operation);
// The script of an operation, made empty on first use.
Script& On(const std::string& operation);
// Forgets every call and every script.
void Reset();
// Scripts every operation that would show something to the user or wait for one (alerts, panels,
// choosers, the information and progress windows, launching, drop reception on the host's window)
// to answer 0; a test scripts other answers over it.
void AnswerTheUser();

// For a fake's body: records the call; answers the scripted code when one applies.
std::optional<short> Record(const std::string& operation, std::vector<std::wstring> arguments,
                            std::vector<const void*> addresses = {});
// The script of the operation, for its out values.
const Script& ScriptOf(const std::string& operation);

// What the last InstallDropReception was given, unless a RemoveDropReception came after it.
KSDropTarget* DropTarget();

std::wstring Text(bool flag);
std::wstring Text(int64_t number);

}  // namespace fake
