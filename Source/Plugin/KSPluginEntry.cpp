// The host's entry point: start-up, idle, shutdown and get-string.
#include <exception>

#include "KSCallRecord.h"
#include "KSDropZoneManager.h"
#include "KSFileMakerPlugin.h"
#include "KSLogFile.h"
#include "KSHostFacts.h"
#include "KSPluginModule.h"
#include "KSLogger.h"
#include "KSPluginEntry.h"
#include "KSResourceManager.h"
#include "KSResultListHolder.h"
#include "KSSQLCommand.h"
#include "KSStatusDialog.h"
#include "KSTextEncoding.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

constexpr const char* kIncompatibleHost = "Plug-in will not be loaded - Incompatible FileMaker version.";
constexpr const char* kRunningOn = "Running on FileMaker ";
constexpr const char* kUserName = "User name: ";
constexpr const char* kAppValue = "App Value == ";
constexpr const char* kExtnVers = "ExtnVers == ";
constexpr const char* kUnloadPlugin = "Unload plug-in";

bool AcceptedApiLevel(float apiLevel)
{
    // The fraction is cut off before the ranges are tested. Of the levels in the version table, 56
    // to 79 and 91 pass; 55, 80 and the level 11 for an unknown version do not.
    auto v = static_cast<fmx::int16>(static_cast<int>(apiLevel));
    return (v >= 56 && v <= 79) || (v >= 91 && v <= 93);
}

// Logs a failure that reached the entry point; logging itself may be what failed.
void LogEntryFailure(const char* step, const char* what)
{
    try {
        KS_LOG(error) << step << " failed: " << what;
    } catch (...) {
    }
}

void Shutdown()
{
    // The log line comes first and the plug-in object last. The drop zone manager has no step of
    // its own, because the plug-in object's destructor destroys it.
    const struct {
        const char* name;
        void (*run)();
    } steps[] = {
        {"Shutdown log", [] { KS_LOG(debug) << kUnloadPlugin; }},
        {"Result list holder", [] { KSResultListHolder::DestroyInstance(); }},
        {"Status dialog", [] { KSStatusDialog::DestroyInstance(); }},
        {"Plug-in object", [] { KSFileMakerPlugin::DestroyInstance(); }},
    };
    for (const auto& step : steps) {
        // Each step has its own try, so a failing one is logged and the later ones still run.
        try {
            step.run();
        } catch (const std::exception& e) {
            LogEntryFailure(step.name, e.what());
        } catch (...) {
            LogEntryFailure(step.name, "unknown exception");
        }
    }
}

void Idle(fmx::uint8 level)
{
    // At the unsafe idle level no pending command is run.
    if (level == fmx::kFMXT_Unsafe)
        return;
    RunPendingDDLCommands();
}

}  // namespace

int InitializePlugin(const FMX_ExternCallStruct& pb)
{
    SetTextEncoding("UTF-8");
    InitialiseForPlatform();
    KSResourceManager::InitializeResources();
    // The plug-in id must have at least four characters; the first four are used.
    fmx::QuadCharUniquePtr pluginId(KS_PLUGIN_ID[0], KS_PLUGIN_ID[1], KS_PLUGIN_ID[2], KS_PLUGIN_ID[3]);
    KSFileMakerPlugin::Initialize(std::move(pluginId), pb);
    KSFileMakerPlugin& plugin = KSFileMakerPlugin::Instance();
    // Must follow Initialize, which resets the raw type to 0 and clears the platform name set in
    // the next step.
    plugin.set_fmx_application(static_cast<fmx::uint8>(pb.parm1 & 0xFF));
    SetHostPlatformName(GetPlatformName());
    // Opened after the host facts are set and before the start-up lines below, which report them.
    OpenPluginLog();

    KS_LOG(info) << KS_PRODUCT_NAME << " v" << KS_VERSION << " " << HostPlatformName();
    KS_LOG(info) << kRunningOn << HostVersionText() << ".";
    KS_LOG(info) << kUserName << GetUserName();
    KS_LOG(debug) << kAppValue << static_cast<int>(HostApplicationType());
    KS_LOG(debug) << kExtnVers << HostApiLevel();

    KSStatusDialog::CreateInstance();
    KSDropZoneManager::CreateInstance();
    KSResultListHolder::CreateInstance();

    // Tested after the log lines, so a refused host still leaves its version in the log, and
    // before registration, so it gets no functions.
    if (!AcceptedApiLevel(HostApiLevel())) {
        KS_LOG(error) << kIncompatibleHost;
        return fmx::kDoNotEnable;
    }
    plugin.RegisterFunctions();
    return fmx::kCurrentExtnVersion;
}

FMX_EXPORT void FMExternCallProc(FMX_ExternCallStruct* pb)
{
    // Set before the dispatch, so that code reached from the handlers finds the record of the
    // current message.
    gFMX_ExternCallPtr = pb;
    if (pb->instanceID)  // the same in every message; a record without one keeps it
        SetPluginModule(reinterpret_cast<const void*>(pb->instanceID));
    switch (pb->whichCall) {
    case fmx::kFMXT_Init:
        // No exception may cross into the host, so a failed start-up is logged and answered as "do
        // not enable".
        try {
            pb->result = static_cast<intptr_t>(InitializePlugin(*pb));
        } catch (const std::exception& e) {
            LogEntryFailure("Start-up", e.what());
            pb->result = fmx::kDoNotEnable;
        } catch (...) {
            LogEntryFailure("Start-up", "unknown exception");
            pb->result = fmx::kDoNotEnable;
        }
        break;
    case fmx::kFMXT_Idle:
        try {
            // The idle level is the low byte of parm1.
            Idle(static_cast<fmx::uint8>(pb->parm1 & 0xFF));
        } catch (const std::exception& e) {
            LogEntryFailure("Idle", e.what());
        } catch (...) {
            LogEntryFailure("Idle", "unknown exception");
        }
        break;
    case fmx::kFMXT_Shutdown:
        // Needs no try here, since Shutdown catches the failures of each step itself.
        Shutdown();
        break;
    case fmx::kFMXT_GetString:
        try {
            // For this message `result` brings in the address of the buffer to fill. A failure is
            // swallowed without a log line.
            Do_GetString(static_cast<unsigned short>(pb->parm1 & 0xFF), pb->parm2, static_cast<uint32_t>(pb->parm3),
                         reinterpret_cast<uint16_t*>(pb->result));
        } catch (...) {
        }
        break;
    default:
        break;
    }
}
