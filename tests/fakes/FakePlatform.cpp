/*
 * Keeps the record of calls and the scripts that the generated fakes share with the tests, in one
 * state for the whole process. A test clears it with Reset, sets answers through On, runs the code
 * under test and then reads the calls back. In between, each fake goes through Record, which
 * stores the call and looks up its answer. Nothing here locks the state.
 */
#include "FakePlatform.h"

#include <filesystem>

namespace fake {

namespace {

struct State {
    std::vector<Call> calls;
    std::map<std::string, Script> scripts;
};

State& TheState()
{
    // Built on first use, so it is ready whichever caller comes first.
    static State state;
    return state;
}

}  // namespace

const std::vector<Call>& Calls()
{
    return TheState().calls;
}

std::vector<Call> CallsOf(const std::string& operation)
{
    std::vector<Call> calls;
    for (const Call& call : Calls())
        if (call.operation == operation)
            calls.push_back(call);
    return calls;
}

Script& On(const std::string& operation)
{
    // Indexing adds an empty script for an unknown operation, so a lookup through ScriptOf may add
    // one too.
    return TheState().scripts[operation];
}

const Script& ScriptOf(const std::string& operation)
{
    return On(operation);
}

void Reset()
{
    // Destroys the stored scripts, so a reference obtained from On before this must not be used
    // afterwards.
    TheState() = State();
}

void AnswerTheUser()
{
    for (const char* operation :
         {"DisplayDialog", "ShowOpenDialogEx", "ShowSaveDialogEx", "SelectFolder_OLD", "SelectFileOrFolder_OLD",
          "SelectFileOrFolder", "SaveFileDialog", "DisplayInfoDialog", "DisplayProgressDialog", "UpdateProgressDialog",
          "UpdateProgressDialog:total", "HideProgressDialog", "LaunchItem", "DropReceptionInstalled",
          "InstallDropReception", "RemoveDropReception", "GetLayoutOffset"})
        On(operation).answer = 0;
    // the host's layout is where it is
    On("GetLayoutOffset").flag = true;
}

KSDropTarget* DropTarget()
{
    const std::vector<Call>& calls = Calls();
    // Walks from the newest call back, so whichever of the two operations came last decides.
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        if (call->operation == "RemoveDropReception")
            return nullptr;
        if (call->operation == "InstallDropReception")
            return call->addresses.empty() ? nullptr : static_cast<KSDropTarget*>(const_cast<void*>(call->addresses[0]));
    }
    return nullptr;
}

namespace {

// The last element of a path, taken from the text itself: a path's conversion to the system's form
// fails for a character beyond the locale's, which the argument may well hold.
std::wstring NameOf(const std::wstring& path)
{
    // A slash separates as well as the platform's own separator. "a/b.txt" gives "b.txt", and a
    // path ending in a separator gives an empty name.
    const std::wstring separators(1, static_cast<wchar_t>(std::filesystem::path::preferred_separator));
    const size_t last = path.find_last_of(separators + L"/");
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

}  // namespace

std::optional<short> Record(const std::string& operation, std::vector<std::wstring> arguments,
                            std::vector<const void*> addresses)
{
    // Must come before the arguments are moved into the record on the next line.
    std::wstring name = arguments.empty() ? std::wstring() : NameOf(arguments[0]);
    TheState().calls.push_back({operation, std::move(arguments), std::move(addresses)});
    const Script& script = ScriptOf(operation);
    // The current call is already stored, so the first call of an operation looks up 1. Only when
    // no answer is set for that number do the file name and then the general answer count.
    auto ofCall = script.answerOfCall.find(CallsOf(operation).size());
    if (ofCall != script.answerOfCall.end())
        return ofCall->second;
    auto forName = script.answerForName.find(name);
    if (forName != script.answerForName.end())
        return forName->second;
    return script.answer;
}

std::wstring Text(bool flag)
{
    return flag ? L"true" : L"false";
}

std::wstring Text(int64_t number)
{
    return std::to_wstring(number);
}

}  // namespace fake
