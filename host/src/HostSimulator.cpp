/*
 * Loads a plug-in library and drives it as the host application would: messages travel in one
 * record through the library's single entry point, while functions run through the callbacks the
 * plug-in registered. Load has to succeed before Startup, Idle, Shutdown or GetString, because
 * Send calls the entry point without testing it. A call by name is resolved to an id, checked
 * against the registration, given its parameters and run; ReadResult then copies the answer out of
 * the fmx objects into plain fields. Text crosses between UTF-8 and UTF-16 units through fmx::Text
 * in both directions.
 */
#include "kshost/HostSimulator.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "fmx/FMXValues.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include "WinText.h"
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

// Keeps the text unparsed; FillData has fmx read it as a timestamp when the parameters are built.
Value Value::TimeStamp(const std::string& text)
{
    Value v;
    v.kind = kTimeStamp;
    v.text = text;
    return v;
}

// The bytes go in as a C string, so a zero byte inside `utf8` ends the text there.
std::u16string ToUnits(const std::string& utf8)
{
    fmx::TextUniquePtr t;
    t->Assign(utf8.c_str(), fmx::Text::kEncoding_UTF8);
    return AllUnits(*t);
}

namespace {

// First half of a UTF-16 pair: U+1F600 is the units D83D DE00, and D83D falls in this range.
bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// What the host's UTF-8 of some units comes to.
struct PieceOfText {
    size_t units = 0;     // those converted: up to the first zero unit
    size_t bytes = 0;     // their UTF-8 bytes (an unpaired surrogate becomes U+FFFD)
    bool ended = false;   // a zero unit ends the text
    bool exact = true;    // no unpaired surrogate
};

// Counts only, without converting. ReadUTF8Pieces takes this count as the number of valid bytes in
// its buffer, so it has to agree with what GetBytes writes. The units of "aé€" and U+1F600 are
// five and come to 1 + 2 + 3 + 4 = 10 bytes.
PieceOfText Measure(const char16_t* units, size_t count)
{
    PieceOfText piece;
    size_t i = 0;
    for (; i < count; ++i) {
        char16_t c = units[i];
        if (c == 0) {
            piece.ended = true;
            break;
        }
        if (c < 0x80) {
            piece.bytes += 1;
        } else if (c < 0x800) {
            piece.bytes += 2;
        } else if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            // Four bytes stand for both units, so the low half is skipped here; counted by itself
            // it would look unpaired.
            piece.bytes += 4;
            ++i;
        } else {
            // Ordinary units from 0x800 up and unpaired surrogates both take three bytes, so
            // `exact` alone records that a character was replaced.
            piece.exact = piece.exact && !IsHighSurrogate(c) && !IsLowSurrogate(c);
            piece.bytes += 3;
        }
    }
    piece.units = i;
    return piece;
}

}  // namespace

// Copies the units as they are, including zero units and unpaired surrogates, which the UTF-8
// reading below loses.
std::u16string AllUnits(const fmx::Text& text)
{
    std::u16string units(text.GetSize(), 0);
    if (!units.empty())
        text.GetUnicode(reinterpret_cast<fmx::uint16*>(&units[0]), 0, text.GetSize());
    return units;
}

// True when the bytes handed to `put` stand for the whole text; false when a zero unit cut it
// short or an unpaired surrogate was replaced. `put` runs once for each piece and must copy what
// it needs, because the next piece overwrites the buffer. An empty text gives true without a call
// to `put`.
bool ReadUTF8Pieces(const fmx::Text& text, const std::function<void(const char* bytes, size_t size)>& put)
{
    // a piece at a time through buffers used again, so that nothing grows with the text
    const fmx::uint32 kPieceUnits = 1 << 16;
    const fmx::uint32 size = text.GetSize();
    std::vector<char16_t> units(std::min(size, kPieceUnits));
    // Three bytes a unit is the worst case, since a pair needs four for its two units. A full
    // piece of 65536 units gets 196609 bytes, one of them spare.
    std::vector<char> bytes(3 * units.size() + 1);
    bool exact = true;
    for (fmx::uint32 position = 0; position < size;) {
        fmx::uint32 count = std::min(kPieceUnits, size - position);
        text.GetUnicode(reinterpret_cast<fmx::uint16*>(units.data()), position, count);
        // If unit 65535 of a longer text is a high surrogate, this piece shrinks to 65535 units
        // and the next one starts with the whole pair. Measured apart, the halves would count as
        // two unpaired surrogates.
        if (count > 1 && position + count < size && IsHighSurrogate(units[count - 1]))
            --count;  // a surrogate pair is never cut in two
        const PieceOfText piece = Measure(units.data(), count);
        // Converts `piece.units`, not `count`, so that the conversion stops before a zero unit as
        // the measuring did.
        text.GetBytes(bytes.data(), static_cast<fmx::uint32>(bytes.size()), position, static_cast<fmx::uint32>(piece.units),
                      fmx::Text::kEncoding_UTF8);
        put(bytes.data(), piece.bytes);
        exact = exact && piece.exact;
        if (piece.ended)
            return false;
        position += count;
    }
    return exact;
}

// Drops the verdict of ReadUTF8Pieces: the result ends at the first zero unit, and unpaired
// surrogates come out as U+FFFD.
std::string FromUnits(const std::u16string& units)
{
    fmx::TextUniquePtr t;
    t->AssignUnicodeWithLength(reinterpret_cast<const fmx::uint16*>(units.data()), static_cast<fmx::uint32>(units.size()));
    std::string bytes;
    bytes.reserve(units.size());
    ReadUTF8Pieces(*t, [&bytes](const char* piece, size_t size) { bytes.append(piece, size); });
    return bytes;
}

// ReadResult fills `keptUnits` when the UTF-8 text could not carry everything; while it is empty,
// `text` converts back without loss.
std::u16string CallResult::Units() const
{
    return keptUnits.empty() ? ToUnits(text) : keptUnits;
}

namespace {

std::string NotRegistered(const std::string& name)
{
    return "no function named " + name + " is registered";
}

bool IsFolder(const std::string& path)
{
#if defined(_WIN32)
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

bool Exists(const std::string& path)
{
#if defined(_WIN32)
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0;
#endif
}

#if defined(_WIN32)
// A path given in the Unix form (as the build writes it) names the same file on drive Z:.
std::string WindowsPath(std::string path)
{
    // "/a/b" becomes "Z:\a\b"; a path that starts with a drive letter keeps it and only has its
    // slashes turned.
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
    // "/x/Sample.fmplugin/" gives "Sample". The trailing slashes go first, or the part after the
    // last slash would be empty.
    std::string name = bundle;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    // Cuts at the first dot, so "Sample.v2.fmplugin" also gives "Sample".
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
    // The text set above is read back as a timestamp. Its parts are copied into a separate
    // DateTime, so that SetAsTimeStamp is not handed the reference that `data` itself gave out.
    if (v.kind == Value::kTimeStamp) {
        fmx::DateTimeUniquePtr stamp;
        const fmx::DateTime& parsed = data.GetAsTimeStamp();
        stamp->SetNormalizedDate(parsed.GetMonth(), parsed.GetDay(), parsed.GetYear());
        stamp->SetNormalizedTime(parsed.GetHour(), parsed.GetMinute(), parsed.GetSec());
        data.SetAsTimeStamp(*stamp);
    }
}

}  // namespace

// For an invalid result only `nativeType` is set, and the other fields stay as the caller passed
// them.
void ReadResult(const fmx::Data& data, CallResult& out)
{
    out.nativeType = data.GetNativeType();
    if (out.nativeType == fmx::Data::kDTInvalid)
        return;
    const fmx::Text& text = data.GetAsText();
    out.text.clear();
    out.text.reserve(text.GetSize());  // a byte a unit at least, up to a zero unit
    out.keptUnits.clear();
    if (!ReadUTF8Pieces(text, [&out](const char* bytes, size_t size) { out.text.append(bytes, size); }))
        out.keptUnits = AllUnits(text);
    out.number = data.GetAsNumber().AsFloat();
    // Dates and times alone are read through GetAsTimeStamp too, so all six fields are filled for
    // each of these types.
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

// Loads nothing yet. The default path can be empty as well, and Load then reports the failure.
Host::Host(const HostOptions& options) : mOptions(options)
{
    if (mOptions.pluginPath.empty())
        mOptions.pluginPath = DefaultPluginPath();
}

// A library that loads but does not export FMExternCallProc counts as a failure too. `error` may
// be null and is written only on failure.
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
    HMODULE module = LoadLibraryW(Wide(library).c_str());
    if (module)
        mEntry = reinterpret_cast<FMX_ExternCallProc>(reinterpret_cast<void*>(GetProcAddress(module, "FMExternCallProc")));
    if (!mEntry && error)
        *error = "cannot load " + library + " (error " + std::to_string(GetLastError()) + ")";
    mModule = reinterpret_cast<uintptr_t>(module);
#else
    // `library` is empty when no path was given or the bundle holds no library; dlopen would take
    // a null name to mean the running program, so it is not called.
    void* module = library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        mEntry = reinterpret_cast<FMX_ExternCallProc>(dlsym(module, "FMExternCallProc"));
    if (!mEntry && error) {
        // dlerror clears its message once read, so the answer is kept rather than asked for twice.
        const char* why = dlerror();
        *error = "cannot load " + mOptions.pluginPath + (why ? std::string(": ") + why : std::string());
    }
#endif
    return mEntry != nullptr;
}

// The record is reset for each message, so nothing from the previous one remains, while its
// address stays the same. `result` works both ways: GetString passes its buffer's address in it,
// and the plug-in's answer is read from it afterwards.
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
    // The message carries only the address of these units, so they are kept in a member that
    // outlives the call.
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

// The buffer is filled with 0xFFFF and has 16 guard units past `capacity`. With a capacity of 4,
// the plug-in may write units 0 to 3, and a change in units 4 to 19 sets `overrun`.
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
    // A lone terminating zero counts as written, which tells an empty answer from none.
    if (wrote)
        *wrote = capacity > 0 && buffer[0] != sentinel;
    std::u16string text;
    // Stopping at the sentinel and at `capacity` as well ends a text that the plug-in left without
    // a zero.
    for (uint32_t i = 0; i < capacity && buffer[i] != 0 && buffer[i] != sentinel; ++i)
        text.push_back(static_cast<char16_t>(buffer[i]));
    return text;
}

// Takes the first active registration with exactly this name, passing over script steps, so a
// step's name alone finds nothing. -1 means none.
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
        r.refusal = NotRegistered(name);
        return r;
    }
    return CallId(id, args, asScriptStep);
}

CallResult Host::CallId(fmx::int16 id, const std::vector<Value>& args, bool asScriptStep)
{
    CallResult out;
    fmx::DataUniquePtr result;
    // Assigns only the CallStatus part of `out`; the result is read afterwards, and only if the
    // callback returned.
    static_cast<CallStatus&>(out) = CallId(id, args, asScriptStep, *result);
    if (out.called)
        ReadResult(*result, out);
    return out;
}

CallStatus Host::Call(const std::string& name, const std::vector<Value>& args, bool asScriptStep, fmx::Data& result)
{
    fmx::int16 id = FunctionId(name);
    if (id < 0) {
        CallStatus status;
        status.refusal = NotRegistered(name);
        return status;
    }
    return CallId(id, args, asScriptStep, result);
}

// Refuses with a reason in `refusal` until the callback has returned; only then is `called` true
// and `answer` meaningful.
CallStatus Host::CallId(fmx::int16 id, const std::vector<Value>& args, bool asScriptStep, fmx::Data& result)
{
    CallStatus out;
    FMXHost_Registration function{}, registration{};
    if (!FMXHost_FindRegistration(id, 0, &function)) {
        out.refusal = "no function with id " + std::to_string(id) + " is registered";
        return out;
    }
    registration = function;
    fmx::int16 callId = id;
    if (asScriptStep) {
        // A step is looked up under its function's id plus 500: function 100 runs as step 600. The
        // argument limits below are still the function's.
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
    // Armed after the parameters and environment are built, so that making them cannot use up a
    // failure meant for the plug-in.
    for (const Failure& f : mFailures)
        FMXHost_FailNext(f.operation.c_str(), f.error, f.count);
    // Catching everything lets the clearing below run even when the callback throws.
    try {
        out.answer = registration.function(callId, *env, *parameters, result);
        out.called = true;
    } catch (...) {
        out.refusal = "an exception left the plug-in";
    }
    // Disarms failures the callback did not reach, so that they cannot hit the reading of the
    // result or a later call.
    for (const Failure& f : mFailures)
        FMXHost_FailNext(f.operation.c_str(), 0, 0);
    mFailures.clear();
    return out;
}

// Queued failures add up until a callback is run. A call refused before that, for instance for its
// argument count, leaves them queued for the next.
void Host::FailInNextCall(const std::string& operation, FMX_Err error, fmx::int32 count)
{
    mFailures.push_back({operation, error, count});
}

// A copy taken now; later registrations do not show in it. Inactive entries are included, so
// callers check `active`.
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

// The environment variable wins even when set to an empty value; the path built in comes next, and
// without one the result is empty.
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
