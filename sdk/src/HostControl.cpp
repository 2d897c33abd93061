// The host's remembered state, failure injection and reset.
#include "HostObjects.h"

namespace host {

// Keeps the simulator's single state, shared by the whole process and guarded by a recursive lock.
// FMXHost_FailNext stores failures by operation name, InjectedFailure uses them up, and
// FMXHost_Reset restores the defaults and the database.
HostState& State()
{
    static HostState state;
    return state;
}

bool InjectedFailure(const char* operation, FMX_Err* err)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.failures.empty())
        return false;
    auto it = s.failures.find(operation);
    if (it == s.failures.end())
        return false;
    if (err)
        *err = it->second.first;
    // With a count of 2, the first call leaves 1 and the second reaches 0 and removes the entry,
    // so the third call succeeds.
    if (--it->second.second <= 0)
        s.failures.erase(it);
    return true;
}

void ResetDatabase();

}  // namespace host

using namespace host;

FMX_API void FMXHost_FailNext(const char* operation, FMX_Err error, fmx::int32 count)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (count <= 0)
        s.failures.erase(operation);
    else
        s.failures[operation] = {error, count};
}

FMX_API void FMXHost_Reset()
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.failures.clear();
    s.refusals.clear();
    s.registrations.clear();
    s.unregistrations.clear();
    s.calculations.clear();
    s.currentContext = true;
    s.scriptStarts.clear();
    s.scriptAnswer = 0;
    ResetDatabase();
}
