// The plug-in object: what the host told the plug-in at start-up, and the functions it registered.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "fmx/FMXExtern.h"
#include "fmx/FMXValues.h"
#include "Platform.h"

// The call record of the message being handled; every message replaces it, on any host thread.
// Read it once (CurrentCallRecord) and use what was read.
extern std::atomic<FMX_ExternCallStruct*> gFMX_ExternCallPtr;
// Each call loads the pointer anew, so two calls within one handler can return the records of two
// different messages.
inline FMX_ExternCallStruct* CurrentCallRecord()
{
    return gFMX_ExternCallPtr.load();
}

// Start-up facts and registration results live in one object behind a static atomic pointer,
// because host threads reach it without being handed a reference. RegisterFunctions passes the
// function table's rows to this object.
class KSFileMakerPlugin {
public:
    explicit KSFileMakerPlugin(fmx::QuadCharUniquePtr pluginId);
    ~KSFileMakerPlugin();
    // Copying is ruled out, so the plug-in id and the raw host library pointer stay with one
    // object.
    KSFileMakerPlugin(const KSFileMakerPlugin&) = delete;
    KSFileMakerPlugin& operator=(const KSFileMakerPlugin&) = delete;

    static void Initialize(fmx::QuadCharUniquePtr pluginId, const FMX_ExternCallStruct& pb);
    static void DestroyInstance();
    static KSFileMakerPlugin& Instance();

    // apiLevel is passed by reference for the result; serverEngine may be left out by callers that
    // don't need it.
    static void UpdateFMVersion(const fmx::unichar16* versionText, float& apiLevel, bool* serverEngine = nullptr);
    static fmx::uint16 ExtractMinorUpdate(const fmx::unichar16* versionText);
    static size_t ConvertUnicharToString(const fmx::unichar16* text, size_t count, std::string& out);

    // RegisterFunctions passes maxArgs on as the table has it, so 0 arrives here and means the
    // same as minArgs: 2 and 0 stand for exactly two arguments.
    fmx::errcode RegisterPluginFunction(fmx::uint32 flags, fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);
    fmx::errcode RegisterFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);
    // For rows marked hidden, which are registered with flags 0.
    fmx::errcode RegisterHiddenFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);

    void set_fmx_application(fmx::uint8 type) { mApplication = type; }
    fmx::uint8 get_fmx_application() const { return mApplication; }
    // Web publishing counts as server too. mApplication starts at 0, which is neither type, so
    // this answers false until set_fmx_application has been called.
    bool running_on_server() const { return mApplication == kFMXT_Server || mApplication == kFMXT_Web; }

    static fmx::uint8 GetAppValue();
    static float GetExtnVers();
    static std::string GetAppVerStr();
    static void SetPlatform(const std::string& name);
    static std::string GetPlatform();
    static float GetApplVers();
    static fmx::int16 GetResFileId();
    static uintptr_t GetModuleId();

    void LoadFMWrapper();
    // A reference into the object: it ends with the plug-in instance, and later registrations may
    // change what it shows.
    const std::vector<fmx::int16>& RegisteredIds() const { return mRegisteredIds; }

private:
    static std::atomic<KSFileMakerPlugin*> sKSFileMakerPlugin;

    fmx::QuadCharUniquePtr mPluginId;
    std::vector<fmx::int16> mRegisteredIds;
    std::vector<fmx::int16> mSecondIds;
    void* mHostLibrary = nullptr;
    HostEntryPoints mEntryPoints;
    fmx::uint8 mApplication = 0;
    bool mServerEngine = false;
    fmx::uint8 mAppValue = 0;
    const fmx::unichar16* mVersionText = nullptr;
    std::string mVersionString;
    std::string mPlatform;
    fmx::uint8 mMinorUpdate = 0;
    float mApiLevel = 0;
    fmx::int16 mResFileId = 0;
    uintptr_t mModuleId = 0;
};

// The major version of the host for an API level.
float MajorVersionForApiLevel(float apiLevel);
