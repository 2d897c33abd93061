// Registration of external functions and script steps, as the host records it.
#include <cstring>

#include "HostObjects.h"

using namespace host;

namespace {

// The id has four bytes and no terminator. The fifth byte written here makes it a C string, which
// Unregister relies on when it compares ids with strcmp.
void CopyPluginId(const fmx::QuadChar& id, char out[5])
{
    const auto* q = impl<QuadCharImpl>(&id);
    std::memcpy(out, q->c, 4);
    out[4] = 0;
}

// Shared by the three registration calls, which differ in kind and in the texts they have: a null
// description or definition is recorded as an empty string. Each attempt adds an entry, even a
// refused one or a repeated id, so the list is a log in call order and not a table of what is
// registered now.
fmx::errcode Register(fmx::int32 kind, const fmx::QuadChar& pluginId, fmx::int16 id, const fmx::Text& name,
                      const fmx::Text& prototype, const fmx::Text* description, const fmx::Text* definition,
                      fmx::int16 minArgs, fmx::int16 maxArgs, fmx::uint32 flags, fmx::ExtPluginType function)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Name, prototype and the other texts are copied here because the record holds bare pointers.
    // The entry stays at one heap address, so those pointers hold while the list grows.
    auto r = std::make_unique<HostState::Registration>();
    r->name = ToUTF8(impl<TextImpl>(&name)->units);
    r->prototype = ToUTF8(impl<TextImpl>(&prototype)->units);
    r->description = description ? ToUTF8(impl<TextImpl>(description)->units) : std::string();
    r->definition = definition ? ToUTF8(impl<TextImpl>(definition)->units) : std::string();
    // Refers to the heap object and not to r, so it can still be read after r has been moved into
    // the list.
    FMXHost_Registration& rec = r->record;
    rec.kind = kind;
    CopyPluginId(pluginId, rec.pluginId);
    rec.id = id;
    rec.name = r->name.c_str();
    rec.prototype = r->prototype.c_str();
    rec.description = r->description.c_str();
    rec.definition = r->definition.c_str();
    rec.minArgs = minArgs;
    rec.maxArgs = maxArgs;
    rec.flags = flags;
    rec.function = function;
    // The kind is part of the key: a refusal set for kFMXHost_Function does not stop the same id
    // registered as kFMXHost_FunctionEx.
    auto refused = s.refusals.find({kind, id});
    rec.answer = refused == s.refusals.end() ? 0 : refused->second;
    // Only an answer of 0 makes the entry active. With a refusal of 5 set for its kind and id, the
    // call returns 5 and the entry stays inactive, so FMXHost_FindRegistration passes over it.
    rec.active = rec.answer == 0;
    s.registrations.push_back(std::move(r));
    return rec.answer;
}

// Entries are switched off and not erased, which keeps the indexes of FMXHost_GetRegistration
// stable. The attempt is logged whether or not it matched.
fmx::errcode Unregister(fmx::int32 kind, const fmx::QuadChar& pluginId, fmx::int16 id)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    FMXHost_Unregistration rec{};
    rec.kind = kind;
    CopyPluginId(pluginId, rec.pluginId);
    rec.id = id;
    rec.answer = 3;  // nothing registered under the id
    for (auto& r : s.registrations) {
        // Both function kinds count as one here, because FM_ExprEnv_UnRegisterExternalFunction
        // passes kFMXHost_Function for extended functions too. Script steps form a separate id
        // space, so step 7 and function 7 do not affect each other.
        bool sameKind = kind == kFMXHost_ScriptStep ? r->record.kind == kFMXHost_ScriptStep
                                                    : r->record.kind != kFMXHost_ScriptStep;
        // The loop runs on after a match, so an id registered twice by the same plug-in is
        // switched off in both entries. A second call then finds nothing active and answers 3.
        if (sameKind && r->record.id == id && r->record.active && std::strcmp(r->record.pluginId, rec.pluginId) == 0) {
            r->record.active = 0;
            rec.answer = 0;
        }
    }
    s.unregistrations.push_back(rec);
    return rec.answer;
}

}  // namespace

FMX_API fmx::errcode FM_ExprEnv_RegisterExternalFunction(const fmx::QuadChar& pluginId, fmx::int16 functionId,
                                                          const fmx::Text& name, const fmx::Text& prototype, fmx::int16 minArgs,
                                                          fmx::int16 maxArgs, fmx::uint32 flags, fmx::ExtPluginType function)
{
    return Register(kFMXHost_Function, pluginId, functionId, name, prototype, nullptr, nullptr, minArgs, maxArgs, flags,
                    function);
}

#if !defined(FMWRAPPER_WITHOUT_EXTENDED)
FMX_API fmx::errcode FM_ExprEnv_RegisterExternalFunctionEx(const fmx::QuadChar& pluginId, fmx::int16 functionId,
                                                            const fmx::Text& name, const fmx::Text& prototype,
                                                            const fmx::Text& description, fmx::int16 minArgs,
                                                            fmx::int16 maxArgs, fmx::uint32 flags, fmx::ExtPluginType function)
{
    return Register(kFMXHost_FunctionEx, pluginId, functionId, name, prototype, &description, nullptr, minArgs, maxArgs, flags,
                    function);
}
#endif

FMX_API fmx::errcode FM_ExprEnv_RegisterScriptStep(const fmx::QuadChar& pluginId, fmx::int16 stepId, const fmx::Text& name,
                                                    const fmx::Text& definition, const fmx::Text& description,
                                                    fmx::uint32 flags, fmx::ExtPluginType function)
{
    // A step has no prototype or argument counts of its own, so its name is recorded in place of
    // the prototype and both counts are 0.
    return Register(kFMXHost_ScriptStep, pluginId, stepId, name, name, &description, &definition, 0, 0, flags, function);
}

FMX_API fmx::errcode FM_ExprEnv_UnRegisterExternalFunction(const fmx::QuadChar& pluginId, fmx::int16 functionId)
{
    return Unregister(kFMXHost_Function, pluginId, functionId);
}

FMX_API fmx::errcode FM_ExprEnv_UnRegisterScriptStep(const fmx::QuadChar& pluginId, fmx::int16 stepId)
{
    return Unregister(kFMXHost_ScriptStep, pluginId, stepId);
}

FMX_API void FMXHost_RefuseRegistration(fmx::int32 kind, fmx::int16 id, fmx::errcode answer)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Read when a registration arrives, so existing entries keep their answer. Setting 0 for the
    // same pair lifts an earlier refusal.
    s.refusals[{kind, id}] = answer;
}

// Counts refused and unregistered entries as well, and so gives the upper bound for
// FMXHost_GetRegistration.
FMX_API fmx::int32 FMXHost_RegistrationCount()
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return static_cast<fmx::int32>(s.registrations.size());
}

FMX_API bool FMXHost_GetRegistration(fmx::int32 index, FMXHost_Registration* out)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The sign is checked before the cast, which would turn -1 into a huge index. When the answer
    // is false, out is left unchanged.
    if (index < 0 || static_cast<size_t>(index) >= s.registrations.size())
        return false;
    *out = s.registrations[static_cast<size_t>(index)]->record;
    return true;
}

FMX_API fmx::int32 FMXHost_UnregistrationCount()
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return static_cast<fmx::int32>(s.unregistrations.size());
}

// Index 0 is the oldest attempt, and those that answered 3 are included.
FMX_API bool FMXHost_GetUnregistration(fmx::int32 index, FMXHost_Unregistration* out)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (index < 0 || static_cast<size_t>(index) >= s.unregistrations.size())
        return false;
    *out = s.unregistrations[static_cast<size_t>(index)];
    return true;
}

FMX_API bool FMXHost_FindRegistration(fmx::int16 id, fmx::int32 scriptStep, FMXHost_Registration* out)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Searched from the newest entry back, so after a repeated registration the latest active one
    // is found.
    for (auto it = s.registrations.rbegin(); it != s.registrations.rend(); ++it) {
        const FMXHost_Registration& r = (*it)->record;
        bool isStep = r.kind == kFMXHost_ScriptStep;
        // Any nonzero scriptStep asks for a step; 0 matches plain and extended functions alike.
        if (r.id == id && r.active && isStep == (scriptStep != 0)) {
            *out = r;
            return true;
        }
    }
    return false;
}
