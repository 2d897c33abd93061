// A host that loads the plug-in as the database host does, sends it messages and calls its
// registered functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fmx/FMXHostControl.h"
#include "fmx/FMXValues.h"

namespace kshost {

struct HostOptions {
    std::string pluginPath;                      // the bundle folder, or the library itself
    fmx::uint8 applicationType = kFMXT_Pro;
    std::string versionText = "Pro 19.6.1";      // sent at start-up
    fmx::int16 extnVersion = 57;
};

// One parameter of a call.
struct Value {
    enum Kind { kText, kNumber, kTimeStamp } kind = kText;
    std::string text;                            // UTF-8, or "M/D/YYYY H:MM:SS" for a timestamp
    double number = 0;
    static Value Text(const std::string& utf8);
    static Value Number(double n);
    static Value TimeStamp(const std::string& text);
};

struct Stream {
    std::string type;
    std::vector<uint8_t> bytes;
};

// Whether the host called the function, and what the function answered.
struct CallStatus {
    bool called = false;         // false when the host did not call (unknown function, parameter count)
    std::string refusal;
    fmx::errcode answer = 0;     // the function's return value
};

// What a call gave back.
struct CallResult : CallStatus {
    int nativeType = 0;          // of the result slot (0: nothing was set)
    std::string text;            // the result as the host shows it (UTF-8, up to a zero unit)
    double number = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::vector<Stream> streams; // container data
    // The result text's UTF-16 units.
    std::u16string Units() const;
    // The units themselves, kept only where `text` does not give them back (a zero unit, an
    // unpaired surrogate): one copy of a big result is held, not two.
    std::u16string keptUnits;
};

class Host {
public:
    explicit Host(const HostOptions& options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads the plug-in (it is never unloaded: Objective-C code cannot be); false with a reason.
    bool Load(std::string* error = nullptr);

    intptr_t Startup();
    void Idle(fmx::uint8 level);
    void Shutdown();
    // Sends any message with the given parameters; answers the result slot afterwards.
    intptr_t Send(fmx::uint8 message, uint64_t parm1, uint64_t parm2, uint64_t parm3, intptr_t result);
    // Get-string: the text written into a buffer of `capacity` units; `overrun` tells whether the
    // plug-in wrote past it.
    std::u16string GetString(fmx::uint8 id, uint32_t capacity, bool* wrote = nullptr, bool* overrun = nullptr);

    // Calls a registered function by name (or its script step), as the host does.
    CallResult Call(const std::string& name, const std::vector<Value>& args = {}, bool asScriptStep = false);
    CallResult CallId(fmx::int16 id, const std::vector<Value>& args = {}, bool asScriptStep = false);
    // The same, leaving the result in `result` as the host holds it.
    CallStatus Call(const std::string& name, const std::vector<Value>& args, bool asScriptStep, fmx::Data& result);
    CallStatus CallId(fmx::int16 id, const std::vector<Value>& args, bool asScriptStep, fmx::Data& result);

    // Makes the named host operation fail `count` times during the next call only (not while the
    // host prepares the call or reads its result).
    void FailInNextCall(const std::string& operation, FMX_Err error, fmx::int32 count = 1);

    // The function's id by its registered name; -1 when none is registered.
    fmx::int16 FunctionId(const std::string& name) const;

    const HostOptions& Options() const { return mOptions; }
    HostOptions& Options() { return mOptions; }

private:
    HostOptions mOptions;
    FMX_ExternCallProc mEntry = nullptr;
    FMX_ExternCallStruct mCallRecord{};
    std::u16string mVersionUnits;
    std::string mBundlePath;
    uintptr_t mModule = 0;       // the plug-in's library where the host names it by its module
    struct Failure {
        std::string operation;
        FMX_Err error;
        fmx::int32 count;
    };
    std::vector<Failure> mFailures;
};

// The parameter list the host makes of `args`, and what the host reads out of a result.
fmx::DataVectUniquePtr MakeParameters(const std::vector<Value>& args);
void ReadResult(const fmx::Data& data, CallResult& out);

// Hands the text's UTF-8, as the host converts it, to `put` a piece at a time, up to its first zero
// unit. Answers whether those bytes give back the text's units exactly (no zero unit ended them
// and no unpaired surrogate became U+FFFD).
bool ReadUTF8Pieces(const fmx::Text& text, const std::function<void(const char* bytes, size_t size)>& put);

// Every registration the plug-in made since the last reset, in order.
std::vector<FMXHost_Registration> Registrations();
std::vector<FMXHost_Unregistration> Unregistrations();
std::vector<FMXHost_ScriptStart> ScriptStarts();

// Where the build put the plug-in.
std::string DefaultPluginPath();

// UTF-8 <-> UTF-16 as the host converts them.
std::u16string ToUnits(const std::string& utf8);
std::string FromUnits(const std::u16string& units);
// Every unit of a host text.
std::u16string AllUnits(const fmx::Text& text);

}  // namespace kshost
