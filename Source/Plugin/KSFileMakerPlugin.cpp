/*
 * Keeps the one plug-in object, which records what the host says at start-up and registers the
 * external functions with it. Initialize creates and publishes the object, derives the API level
 * from the version text, passes the facts on to the host facts and loads the host's entry points.
 * RegisterFunctions has to come after that, since the newer registration calls go through those
 * entry points. Ids registered with result 0 are kept for the destructor, which unregisters them.
 */
#include "KSFileMakerPlugin.h"

#include <stdexcept>

#include "KSCallRecord.h"
#include "KSDropZoneManager.h"
#include "KSFuncString.h"
#include "KSFunctionRegistry.h"
#include "KSHostFacts.h"
#include "KSTexts.h"

// Owns the object. Whoever exchanges the pointer deletes what comes out, so no object is deleted
// twice; a reference from Instance() does not keep the object alive.
std::atomic<KSFileMakerPlugin*> KSFileMakerPlugin::sKSFileMakerPlugin{nullptr};

namespace {

// Version numbers in the host's version text and the API level each gives; searched in this
// order, so the last one found in the table wins.
const struct {
    const char* text;
    float level;
} kVersionTable[] = {
    {"11.0", 52}, {"12.0", 53}, {"13.0", 54}, {"14.0", 55}, {"15.0", 56}, {"16.0", 57}, {"17.0", 59},
    {"18.0", 60}, {"19.0", 62}, {"19.1", 63}, {"19.2", 64}, {"19.3", 65}, {"19.4", 66}, {"19.5", 67},
    {"19.6", 68}, {"19.7", 69}, {"20.0", 70}, {"20.1", 71}, {"20.2", 72}, {"20.3", 73}, {"21.0", 74},
    {"21.1", 75}, {"22.0", 76}, {"22.1", 77}, {"26.0", 78}, {"26.1", 79}, {"26.2", 80}, {"40.", 91},
};

// The level when the version text holds none of the table's numbers.
const float kNoKnownVersion = 11;

size_t UnitCount(const fmx::unichar16* text)
{
    // Counts the 16-bit units before the closing zero; a null text counts as 0.
    size_t n = 0;
    while (text && text[n] != 0)
        ++n;
    return n;
}

}  // namespace

KSFileMakerPlugin::KSFileMakerPlugin(fmx::QuadCharUniquePtr pluginId) : mPluginId(std::move(pluginId))
{
    // Loads the names and prototypes that RegisterPluginFunction asks for, so this must happen
    // before any function is registered.
    KSFuncString::InitializeResources();
}

void KSFileMakerPlugin::set_fmx_application(fmx::uint8 type)
{
    SetHostRawApplicationType(type);
}

KSFileMakerPlugin::~KSFileMakerPlugin()
{
    // The host version comes from the current call record. Without a record, or below 57, no
    // script steps are unregistered.
    const FMX_ExternCallStruct* record = CurrentCallRecord();
    bool steps = record && record->extnVersion >= 57;
    for (fmx::int16 id : mRegisteredIds) {
        FM_ExprEnv_UnRegisterExternalFunction(*mPluginId, id);
        // The offset of 500 is the one RegisterPluginFunction gives a step, so both places must
        // change together.
        if (steps && mEntryPoints.unregisterScriptStep)
            mEntryPoints.unregisterScriptStep(*mPluginId, static_cast<fmx::int16>(id + 500));
    }
    KSDropZoneManager::DestroyInstance();  // nothing to do when there is none
    // Comes after the loop, because the entry points used there were loaded with this library.
    FreeHostLibrary(mHostLibrary);
}

void KSFileMakerPlugin::Initialize(fmx::QuadCharUniquePtr pluginId, const FMX_ExternCallStruct& pb)
{
    auto* plugin = new KSFileMakerPlugin(std::move(pluginId));
    // The new object is published before the old one is deleted, so Instance() already answers the
    // new one while the old destructor runs.
    delete sKSFileMakerPlugin.exchange(plugin);
    // Start-up sets the real type through set_fmx_application after this call; the platform name
    // cleared below is also set there.
    SetHostRawApplicationType(0);
    fmx::uint8 app = static_cast<fmx::uint8>(pb.parm1 & 0xFF);
    // Two application values are folded into the server and the web value; the others pass
    // unchanged.
    fmx::uint8 appValue = app == kFMXT_SASE ? fmx::uint8(kFMXT_Server) : app == kFMXT_IWP ? fmx::uint8(kFMXT_Web) : app;
    // Only the pointer is kept here, not a copy of the text; the texts derived from it are made
    // during this call.
    plugin->mVersionText = reinterpret_cast<const fmx::unichar16*>(pb.parm2);
    std::string versionString;
    ConvertUnicharToString(plugin->mVersionText, UnitCount(plugin->mVersionText), versionString);
    SetHostVersionText(versionString);
    SetHostPlatformName(std::string());
    // Fills the API level that SetHostFacts passes on in the next step.
    UpdateFMVersion(plugin->mVersionText, plugin->mApiLevel, &plugin->mServerEngine);
    SetHostFacts(plugin->mApiLevel, appValue);
    plugin->mMinorUpdate = static_cast<fmx::uint8>(ExtractMinorUpdate(plugin->mVersionText));
    plugin->mResFileId = pb.resourceID;
    plugin->mModuleId = pb.instanceID;
    plugin->LoadFMWrapper();
}

void KSFileMakerPlugin::DestroyInstance()
{
    // The pointer is emptied before the delete, so Instance() throws during destruction and a
    // second call finds nothing to delete.
    KSFileMakerPlugin* plugin = sKSFileMakerPlugin.exchange(nullptr);
    if (plugin)
        ForgetHostRawApplicationType();
    delete plugin;
}

KSFileMakerPlugin& KSFileMakerPlugin::Instance()
{
    KSFileMakerPlugin* plugin = sKSFileMakerPlugin.load();
    if (!plugin)
        throw std::runtime_error(kstext::kNoPluginObject);
    return *plugin;
}

// The whole text is searched, however long it is.
void KSFileMakerPlugin::UpdateFMVersion(const fmx::unichar16* versionText, float& apiLevel, bool* serverEngine)
{
    std::string narrow;
    ConvertUnicharToString(versionText, UnitCount(versionText), narrow);
    apiLevel = kNoKnownVersion;
    // Looks for each number anywhere in the text: "19.6.3" contains "19.6" and gives 68.
    for (const auto& row : kVersionTable)
        if (narrow.find(row.text) != std::string::npos)
            apiLevel = row.level;
    // The flag is only ever set to true, so the caller must start it at false.
    if (serverEngine && narrow.find("Engine") != std::string::npos)
        *serverEngine = true;
}

fmx::uint16 KSFileMakerPlugin::ExtractMinorUpdate(const fmx::unichar16* versionText)
{
    size_t n = UnitCount(versionText);
    if (n == 0)
        return 0;
    // Reads the last character as a digit: "19.6.3" ends in '3', and 51 - 48 gives 3.
    return static_cast<fmx::uint16>(versionText[n - 1] - 48);
}

size_t KSFileMakerPlugin::ConvertUnicharToString(const fmx::unichar16* text, size_t count, std::string& out)
{
    // Keeps the low byte of each unit, enough for the digits and Latin letters searched for. The
    // characters are appended, so the caller passes an empty string.
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<char>(text[i] & 0xFF));
    return count;
}

fmx::errcode KSFileMakerPlugin::RegisterPluginFunction(fmx::uint32 flags, fmx::int16 id, fmx::ExtPluginType function,
                                                       int minArgs, int maxArgs)
{
    if (maxArgs == 0)
        maxArgs = minArgs;
    fmx::TextUniquePtr name, prototype;
    KSFuncString::getName(id, name);
    KSFuncString::getProto(id, prototype);
    const FMX_ExternCallStruct* record = CurrentCallRecord();
    // Without a record the version counts as 0 and the oldest registration call is used.
    fmx::int16 extnVersion = record ? record->extnVersion : 0;
    fmx::errcode result = 0;
    if (extnVersion < 56) {
        result = FM_ExprEnv_RegisterExternalFunction(*mPluginId, id, *name, *prototype, static_cast<fmx::int16>(minArgs),
                                                     static_cast<fmx::int16>(maxArgs), flags, function);
    } else if (mEntryPoints.registerFunctionEx) {
        fmx::TextUniquePtr description;
        KSFuncString::getDescription(id, description);
        if (description->GetSize() > 0) {
            fmx::TextUniquePtr comment;
            std::string before = "\r\r/*\r", after = "\r*/";
            comment->Assign(before.c_str());
            comment->AppendText(*description);
            fmx::TextUniquePtr end;
            end->Assign(after.c_str());
            comment->AppendText(*end);
            prototype->AppendText(*comment);
        }
        result = mEntryPoints.registerFunctionEx(*mPluginId, id, *name, *prototype, *description,
                                                 static_cast<fmx::int16>(minArgs), static_cast<fmx::int16>(maxArgs), flags,
                                                 function);
        if (extnVersion >= 57 && mEntryPoints.registerScriptStep) {
            fmx::TextUniquePtr definition;
            KSFuncString::getScript(id, definition);
            // A function with no step definition has an empty text here and is registered as a
            // function only. Others get a step too, under id + 500: id 110 would give step 610.
            if (definition->GetSize() >= 2)
                result = mEntryPoints.registerScriptStep(*mPluginId, static_cast<fmx::int16>(id + 500), *name, *definition,
                                                         *description, flags, function);
        }
    }
    if (result == 0)
        mRegisteredIds.push_back(id);
    return result;
}

fmx::errcode KSFileMakerPlugin::RegisterFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs)
{
    // These flags are all that sets a shown function apart from a hidden one, which passes 0.
    return RegisterPluginFunction(0xFF00, id, function, minArgs, maxArgs);
}

fmx::errcode KSFileMakerPlugin::RegisterHiddenFunction(fmx::int16 id, fmx::ExtPluginType function, int minArgs, int maxArgs)
{
    return RegisterPluginFunction(0, id, function, minArgs, maxArgs);
}

fmx::int16 KSFileMakerPlugin::GetResFileId()
{
    return Instance().mResFileId;
}

uintptr_t KSFileMakerPlugin::GetModuleId()
{
    return Instance().mModuleId;
}

void KSFileMakerPlugin::LoadFMWrapper()
{
    mHostLibrary = LoadHostEntryPoints(mEntryPoints);
}

void KSFileMakerPlugin::RegisterFunctions()
{
    // The answer for a row is not looked at, so a row the host refuses does not stop the following
    // ones.
    for (const KSFunctionRow& row : FunctionRows()) {
        if (row.hidden)
            RegisterHiddenFunction(row.id, row.function, row.minArgs, row.maxArgs);
        else
            RegisterFunction(row.id, row.function, row.minArgs, row.maxArgs);
    }
}
