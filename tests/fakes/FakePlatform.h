// Recording fakes of the platform operations that act on items, volumes and the user (the
// attribute, file, volume, dialog, progress, launch and command operations of Platform.h). A
// unit-test program links them (kestrune_fake_platform) in place of the real operations, next to
// the real platform services. Every call is recorded with its arguments as texts; what an
// operation answers, and what its getters give, can be scripted per operation, per call or per
// item name.
//
// Without a script, the file operations act on the real file system (copy, delete and trash
// remove) and every other operation answers 0 and leaves its out values alone.
//
// To fake a new operation: add its body to FakeOperations.cpp, starting with
//     if (auto scripted = fake::Record("Name", {argument texts...})) return *scripted;
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class KSDropTarget;

namespace fake {

// One call of a fake (GetLayoutOffset records whether it was given a window, and the mode). Overloads are told apart by a suffix: "UpdateProgressDialog" (value and
// text) and "UpdateProgressDialog:total"; "GetFileAttributeDataTime" (text) and
// "GetFileAttributeDataTime:time".
struct Call {
    std::string operation;
    std::vector<std::wstring> arguments;  // flags as "true"/"false", numbers in decimal
};

// What one operation answers; the first that applies: the answer of its n-th call (from 1), the
// answer for a first argument whose file name is given, the answer of every call.
struct Script {
    std::map<size_t, short> answerOfCall;
    std::map<std::wstring, short> answerForName;
    std::optional<short> answer;
    // what the getters give when set
    std::optional<std::wstring> text;
    std::optional<bool> flag;
    std::optional<int64_t> number;
    std::optional<std::vector<unsigned char>> bytes;
    std::optional<std::vector<std::wstring>> texts;
};

// Every call since the last Reset, in order; the calls of one operation.
const std::vector<Call>& Calls();
std::vector<Call> CallsOf(const std::string& operation);
// The script of an operation, made empty on first use.
Script& On(const std::string& operation);
// Forgets every call and every script.
void Reset();

// For a fake's body: records the call; answers the scripted code when one applies.
std::optional<short> Record(const std::string& operation, std::vector<std::wstring> arguments);
// The script of the operation, for its out values.
const Script& ScriptOf(const std::string& operation);

// What the last InstallDropReception was given, until RemoveDropReception; null otherwise.
KSDropTarget* DropTarget();

std::wstring Text(bool flag);
std::wstring Text(int64_t number);

}  // namespace fake
