#include "kshost/HostSimulator.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "fmx/FMXValues.h"

#if defined(_WIN32)
#include <objbase.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#endif

namespace kshost {

Value Value::Text(const std::string& utf8)
{
    Value v;
    v.kind = kText;
    v.text = utf8;
    return v;
}

Value Value::Number(double n)
{
    Value v;
    v.kind = kNumber;
    v.number = n;
    return v;
}

Value Value::TimeStamp(const std::string& text)
{
    Value v;
    v.kind = kTimeStamp;
    v.text = text;
    return v;
}

std::u16string ToUnits(const std::string& utf8)
{
    fmx::TextUniquePtr t;
    t->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    std::u16string units(t->GetSize(), 0);
    if (!units.empty())
        t->GetUnicode(reinterpret_cast<fmx::uint16*>(&units[0]), 0, t->GetSize());
    return units;
}

namespace {

// The number of UTF-8 bytes of the units (an unpaired surrogate becomes U+FFFD).
size_t UTF8Length(const std::u16string& units)
{
    size_t length = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            length += 4;
            ++i;
        } else
            length += 3;
    }
    return length;
}

// The text's UTF-8 straight from the host text, into a string of its exact size; it ends at the
// first zero byte.
std::string TextBytes(const fmx::Text& text, const std::u16string& units)
{
    std::string bytes(UTF8Length(units), '\0');
    text.GetBytes(&bytes[0], static_cast<fmx::uint32>(bytes.size() + 1), 0, fmx::kSize_End, fmx::Text::kEncoding_UTF8);
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    return bytes;
}

}  // namespace

std::string FromUnits(const std::u16string& units)
{
    fmx::TextUniquePtr t;
    t->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(units.data()), static_cast<fmx::uint32>(units.size()));
    return TextBytes(*t, units);
}

namespace {

bool IsFolder(const std::string& path)
{
#if defined(_WIN32)
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

bool Exists(const std::string& path)
{
#if defined(_WIN32)
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0;
#endif
}

#if defined(_WIN32)
// A path given in the Unix form (as the build writes it) names the same file on drive Z:.
std::string WindowsPath(std::string path)
{
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
#endif

// The library inside a bundle: Contents/MacOS/<name> as on a Mac, or <name> at the top (GNUstep).
std::string LibraryInBundle(const std::string& bundle)
{
    std::string name = bundle;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (const std::string& candidate : {bundle + "/Contents/MacOS/" + name, bundle + "/" + name})
        if (Exists(candidate) && !IsFolder(candidate))
            return candidate;
    return std::string();
}

void FillData(fmx::Data& data, const Value& v)
{
    if (v.kind == Value::kNumber) {
        fmx::FixPtUniquePtr n(0, 16);
        n->AssignDouble(v.number);
        data.SetAsNumber(*n);
        return;
    }
    fmx::TextUniquePtr t;
    t->Assign(v.text.c_str(), fmx::Text::kEncoding_UTF8);
    fmx::LocaleUniquePtr locale;
    data.SetAsText(*t, *locale);
    if (v.kind == Value::kTimeStamp) {
        fmx::DateTimeUniquePtr stamp;
        const fmx::DateTime& parsed = data.GetAsTimeStamp();
        stamp->SetNormalizedDate(parsed.GetMonth(), parsed.GetDay(), parsed.GetYear());
        stamp->SetNormalizedTime(parsed.GetHour(), parsed.GetMinute(), parsed.GetSec());
        data.SetAsTimeStamp(*stamp);
    }
}

}  // namespace

void ReadResult(const fmx::Data& data, CallResult& out)
{
    out.nativeType = data.GetNativeType();
    if (out.nativeType == fmx::Data::kDTInvalid)
        return;
    const fmx::Text& text = data.GetAsText();
    out.units.assign(text.GetSize(), 0);
    if (!out.units.empty())
        text.GetUnicode(reinterpret_cast<fmx::uint16*>(&out.units[0]), 0, text.GetSize());
    out.text = TextBytes(text, out.units);
    out.number = data.GetAsNumber().AsFloat();
    if (out.nativeType >= fmx::Data::kDTDate && out.nativeType <= fmx::Data::kDTTimeStamp) {
        const fmx::DateTime& d = data.GetAsTimeStamp();
        out.year = d.GetYear();
        out.month = d.GetMonth();
        out.day = d.GetDay();
        out.hour = d.GetHour();
        out.minute = d.GetMinute();
        out.second = d.GetSec();
    }
    if (out.nativeType == fmx::Data::kDTBinary) {
        const fmx::BinaryData& b = data.GetBinaryData();
        for (fmx::int32 i = 0; i < b.GetCount(); ++i) {
            fmx::QuadCharUniquePtr type;
            b.GetType(i, *type);
            Stream s;
            for (int k = 0; k < 4; ++k)
                s.type.push_back(static_cast<char>((*type)[k]));
            s.bytes.resize(b.GetSize(i));
            if (!s.bytes.empty())
                b.GetData(i, 0, static_cast<fmx::uint32>(s.bytes.size()), s.bytes.data());
            out.streams.push_back(std::move(s));
        }
    }
}

fmx::DataVectUniquePtr MakeParameters(const std::vector<Value>& args)
{
    fmx::DataVectUniquePtr parameters;
    for (const Value& v : args) {
        fmx::DataUniquePtr data;
        FillData(*data, v);
        parameters->PushBack(*data);
    }
    return parameters;
}

Host::Host(const HostOptions& options) : mOptions(options)
{
    if (mOptions.pluginPath.empty())
        mOptions.pluginPath = DefaultPluginPath();
}

bool Host::Load(std::string* error)
{
    std::string library = mOptions.pluginPath;
#if defined(_WIN32)
    library = WindowsPath(library);
#endif
    if (IsFolder(library)) {
        mBundlePath = library;
        library = LibraryInBundle(library);
    }
#if defined(_WIN32)
    // The host runs its threads with COM; the plug-in makes shell objects on them.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = LoadLibraryA(library.c_str());
    if (module)
        mEntry = reinterpret_cast<FMX_ExternCallProc>(reinterpret_cast<void*>(GetProcAddress(module, "FMExternCallProc")));
    if (!mEntry && error)
        *error = "cannot load " + library + " (error " + std::to_string(GetLastError()) + ")";
    mModule = reinterpret_cast<uintptr_t>(module);
#else
    void* module = library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        mEntry = reinterpret_cast<FMX_ExternCallProc>(dlsym(module, "FMExternCallProc"));
    if (!mEntry && error) {
        const char* why = dlerror();
        *error = "cannot load " + mOptions.pluginPath + (why ? std::string(": ") + why : std::string());
    }
#endif
    return mEntry != nullptr;
}

intptr_t Host::Send(fmx::uint8 message, uint64_t parm1, uint64_t parm2, uint64_t parm3, intptr_t result)
{
    // the plug-in keeps the record's address for the calls that follow, as with the real host
    FMX_ExternCallStruct& pb = mCallRecord;
    pb = FMX_ExternCallStruct{};
    pb.extnVersion = mOptions.extnVersion;
    pb.whichCall = message;
    pb.parm1 = parm1;
    pb.parm2 = parm2;
    pb.parm3 = parm3;
    pb.result = result;
    pb.resourceID = 0;
    // the plug-in's module: its library on Windows, its bundle elsewhere
    pb.instanceID = mModule ? mModule : reinterpret_cast<uintptr_t>(mBundlePath.c_str());
    pb.cStartScript = &FMXHost_StartScript;
    pb.cCurrentEnv = &FMXHost_SetCurrentEnv;
    mEntry(&pb);
    return pb.result;
}

intptr_t Host::Startup()
{
    mVersionUnits = ToUnits(mOptions.versionText);
    return Send(fmx::kFMXT_Init, mOptions.applicationType, reinterpret_cast<uintptr_t>(mVersionUnits.c_str()), 0, 0);
}

void Host::Idle(fmx::uint8 level)
{
    Send(fmx::kFMXT_Idle, level, 0, 0, 0);
}

void Host::Shutdown()
{
    Send(fmx::kFMXT_Shutdown, 0, 0, 0, 0);
}

std::u16string Host::GetString(fmx::uint8 id, uint32_t capacity, bool* wrote, bool* overrun)
{
    const uint16_t sentinel = 0xFFFF;
    const uint32_t guard = 16;
    std::vector<uint16_t> buffer(capacity + guard, sentinel);
    Send(fmx::kFMXT_GetString, id, 0, capacity, reinterpret_cast<intptr_t>(buffer.data()));
    if (overrun) {
        *overrun = false;
        for (uint32_t i = capacity; i < capacity + guard; ++i)
            *overrun = *overrun || buffer[i] != sentinel;
    }
    if (wrote)
        *wrote = capacity > 0 && buffer[0] != sentinel;
    std::u16string text;
    for (uint32_t i = 0; i < capacity && buffer[i] != 0 && buffer[i] != sentinel; ++i)
        text.push_back(static_cast<char16_t>(buffer[i]));
    return text;
}

fmx::int16 Host::FunctionId(const std::string& name) const
{
    for (const FMXHost_Registration& r : Registrations())
        if (r.active && r.kind != kFMXHost_ScriptStep && name == r.name)
            return r.id;
    return -1;
}

CallResult Host::Call(const std::string& name, const std::vector<Value>& args, bool asScriptStep)
{
    fmx::int16 id = FunctionId(name);
    if (id < 0) {
        CallResult r;
        r.refusal = "no function named " + name + " is registered";
        return r;
    }
    return CallId(id, args, asScriptStep);
}

CallResult Host::CallId(fmx::int16 id, const std::vector<Value>& args, bool asScriptStep)
{
    CallResult out;
    FMXHost_Registration function{}, registration{};
    if (!FMXHost_FindRegistration(id, 0, &function)) {
        out.refusal = "no function with id " + std::to_string(id) + " is registered";
        return out;
    }
    registration = function;
    fmx::int16 callId = id;
    if (asScriptStep) {
        callId = static_cast<fmx::int16>(id + 500);
        if (!FMXHost_FindRegistration(callId, 1, &registration)) {
            out.refusal = "no script step with id " + std::to_string(callId) + " is registered";
            return out;
        }
    }
    if (static_cast<int>(args.size()) < function.minArgs || static_cast<int>(args.size()) > function.maxArgs) {
        out.refusal = "wrong number of parameters for " + std::string(function.name) + " (" +
                      std::to_string(function.minArgs) + " to " + std::to_string(function.maxArgs) + ")";
        return out;
    }
    fmx::DataVectUniquePtr parameters = MakeParameters(args);
    fmx::ExprEnvUniquePtr env(FMXHost_NewCallEnv());
    fmx::DataUniquePtr result;
    for (const Failure& f : mFailures)
        FMXHost_FailNext(f.operation.c_str(), f.error, f.count);
    try {
        out.answer = registration.function(callId, *env, *parameters, *result);
        out.called = true;
    } catch (...) {
        out.refusal = "an exception left the plug-in";
    }
    for (const Failure& f : mFailures)
        FMXHost_FailNext(f.operation.c_str(), 0, 0);
    mFailures.clear();
    if (out.called)
        ReadResult(*result, out);
    return out;
}

void Host::FailInNextCall(const std::string& operation, FMX_Err error, fmx::int32 count)
{
    mFailures.push_back({operation, error, count});
}

std::vector<FMXHost_Registration> Registrations()
{
    std::vector<FMXHost_Registration> all(static_cast<size_t>(FMXHost_RegistrationCount()));
    for (size_t i = 0; i < all.size(); ++i)
        FMXHost_GetRegistration(static_cast<fmx::int32>(i), &all[i]);
    return all;
}

std::vector<FMXHost_Unregistration> Unregistrations()
{
    std::vector<FMXHost_Unregistration> all(static_cast<size_t>(FMXHost_UnregistrationCount()));
    for (size_t i = 0; i < all.size(); ++i)
        FMXHost_GetUnregistration(static_cast<fmx::int32>(i), &all[i]);
    return all;
}

std::vector<FMXHost_ScriptStart> ScriptStarts()
{
    std::vector<FMXHost_ScriptStart> all(static_cast<size_t>(FMXHost_ScriptStartCount()));
    for (size_t i = 0; i < all.size(); ++i)
        FMXHost_GetScriptStart(static_cast<fmx::int32>(i), &all[i]);
    return all;
}

std::string DefaultPluginPath()
{
    if (const char* fromEnv = std::getenv("KESTRUNE_PLUGIN"))
        return fromEnv;
#if defined(KSHOST_DEFAULT_PLUGIN)
    return KSHOST_DEFAULT_PLUGIN;
#else
    return std::string();
#endif
}

}  // namespace kshost
