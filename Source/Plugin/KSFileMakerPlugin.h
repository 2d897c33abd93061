// The plug-in object: what the host told the plug-in at start-up, and the functions it registered.
// The host facts it learns (app value, API level, version text, platform, application type) are
// kept in KSHostFacts, where every floor reads them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "fmx/FMXExtern.h"
#include "fmx/FMXValues.h"
#include "Platform.h"

class KSFileMakerPlugin {
public:
    explicit KSFileMakerPlugin(fmx::QuadCharUniquePtr pluginId);
    ~KSFileMakerPlugin();
    KSFileMakerPlugin(const KSFileMakerPlugin&) = delete;
    KSFileMakerPlugin& operator=(const KSFileMakerPlugin&) = delete;

    static void Initialize(fmx::QuadCharUniquePtr pluginId, const FMX_ExternCallStruct& pb);
    static void DestroyInstance();
    static KSFileMakerPlugin& Instance();

    static void UpdateFMVersion(const fmx::unichar16* versionText, float& apiLevel, bool* serverEngine = nullptr);
    static fmx::uint16 ExtractMinorUpdate(const fmx::unichar16* versionText);
    static size_t ConvertUnicharToString(const fmx::unichar16* text, size_t count, std::string& out);

    fmx::errcode RegisterPluginFunction(fmx::uint32 flags, fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);
    fmx::errcode RegisterFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);
    fmx::errcode RegisterHiddenFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs);

    // The raw application type, kept in the host facts (RunningOnServer).
    void set_fmx_application(fmx::uint8 type);

    static fmx::int16 GetResFileId();
    static uintptr_t GetModuleId();

    void LoadFMWrapper();
    // Registers every function of the registry this build offers; the host's answers are remembered.
    void RegisterFunctions();
    const std::vector<fmx::int16>& RegisteredIds() const { return mRegisteredIds; }

private:
    static std::atomic<KSFileMakerPlugin*> sKSFileMakerPlugin;

    fmx::QuadCharUniquePtr mPluginId;
    std::vector<fmx::int16> mRegisteredIds;
    std::vector<fmx::int16> mSecondIds;
    void* mHostLibrary = nullptr;
    HostEntryPoints mEntryPoints;
    bool mServerEngine = false;
    const fmx::unichar16* mVersionText = nullptr;
    fmx::uint8 mMinorUpdate = 0;
    float mApiLevel = 0;
    fmx::int16 mResFileId = 0;
    uintptr_t mModuleId = 0;
};
