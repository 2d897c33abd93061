/*
 * Keeps the plug-in's named dropzones in one list and, when items are dropped on a host window,
 * starts the script of the zone they fell on. A drop arrives through HandleDrop or
 * DragRecieveCallback. Both ask TrackDrop, which reads the host's current file, layout and mode,
 * shifts the point into layout coordinates and lets FindDropzoneForPoint choose a zone; the paths
 * then go to RunZoneScript. The zone list and the drop reception flag have a lock each, and no
 * method here holds both at once.
 */
#include "KSDropZoneManager.h"

#include <algorithm>

#include "KSErrorCodes.h"
#include "KSHostCalculations.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

// The fixed test script of GetInfo and the host file that holds it.
constexpr const char* kTestScriptName = KS_PRODUCT_NAME "DragAndDropHelper";
constexpr const char* kTestScriptFile = "DropZoneTest.fmp12";
// The host's fourth window mode, in which no zone catches drops.
constexpr FMMode kFourthMode = static_cast<FMMode>(4);

// The six passes of the point search, in order: the zone's layout (the given one, or empty), its
// mode (the given one, or any) and whether it must contain the point (else have zero bounds).
struct SearchPass {
    bool sameLayout;
    bool sameMode;
    bool containing;
};
// The containing passes ask for the given layout, so a zone with bounds but no layout is found
// only when the host's layout name is itself empty.
constexpr SearchPass kPasses[] = {
    {true, true, true}, {true, false, true}, {true, true, false},
    {true, false, false}, {false, true, false}, {false, false, false},
};

bool PassAccepts(const SearchPass& pass, const KSDropzone& zone, const std::string& layoutName, FMMode mode,
                 const Point& point)
{
    // A pass that does not take the given layout wants a zone with none, not a zone of another
    // layout: on "Orders", the fifth pass accepts a zone with an empty layout name and refuses one
    // named "Orders".
    if (zone.layoutName != (pass.sameLayout ? layoutName : std::string()))
        return false;
    if (zone.mode != (pass.sameMode ? mode : kFMModeAny))
        return false;
    return pass.containing ? RectContainsPoint(zone.bounds, point) : HasZeroBounds(zone.bounds);
}

// Each coordinate less the offset, in the build's coordinate type.
Point Shifted(Point point, const Point& offset)
{
    // Coordinates narrower than int are promoted by the subtraction, so the cast brings the result
    // back to the field's type: h 120 with an offset of 20 gives 100.
    point.h = static_cast<decltype(point.h)>(point.h - offset.h);
    point.v = static_cast<decltype(point.v)>(point.v - offset.v);
    return point;
}

// A host data value holding the text, as a result holds it.
fmx::DataUniquePtr TextData(const std::wstring& text)
{
    fmx::DataUniquePtr data;
    SetResult(text, *data);
    return data;
}

}  // namespace

KSInstanceSlot<KSDropZoneManager> KSDropZoneManager::sDropzoneManager;

KSDropZoneManager::KSDropZoneManager() = default;
KSDropZoneManager::~KSDropZoneManager() = default;

void KSDropZoneManager::CreateInstance()
{
    sDropzoneManager.Create(new KSDropZoneManager());
}

void KSDropZoneManager::DestroyInstance()
{
    // drop reception must not outlive the manager it hands drops to
    if (sDropzoneManager.Exists()) {
        KSDropZoneManager& manager = Instance();
        // The guard ends with this block, before Destroy takes the manager and its mutex away;
        // unlocking later would touch a dead object.
        std::lock_guard<std::mutex> guard(manager.mHandlersLock);
        if (manager.mHandlersInstalled)
            RemoveDropReception();
        manager.mHandlersInstalled = false;
    }
    sDropzoneManager.Destroy();
}

KSDropZoneManager& KSDropZoneManager::Instance()
{
    return sDropzoneManager.Get(kstext::kNoDropzoneManager);
}

void KSDropZoneManager::SwitchDropReceptionOn(Install when)
{
    std::lock_guard<std::mutex> guard(mHandlersLock);
    // The last test applies to every value of `when`, so reception missing on the host window is
    // put back even when the flag is set.
    bool install = when == Install::Always || (when == Install::WhenOffOrMissing && !mHandlersInstalled) ||
                   !DropReceptionInstalled();
    if (install)
        InstallDropReception(this);
    // Set without an install too, because reception is then already in place.
    mHandlersInstalled = true;
}

short KSDropZoneManager::CreateDropzone(const std::string& name, const std::string& layoutName, const Rect& bounds,
                                        FMMode mode, const std::string& fileName, const KSScript& script)
{
    // Runs before mLock is taken, so the platform is not called with the zone list locked. A call
    // refused below has still switched reception on.
    SwitchDropReceptionOn(Install::WhenOffOrMissing);
    std::lock_guard<std::mutex> guard(mLock);
    // The name is tested before the file name, so a taken name answers kDropzoneExists even when
    // the file name is empty.
    for (const KSDropzone& zone : mZones)
        if (zone.name == name)
            return kserr::kDropzoneExists;
    if (fileName.empty())
        return kserr::kInternalError;
    // Searches walk from the front, so of two zones that fit the same pass the one created last
    // wins.
    mZones.push_front(KSDropzone{mode, name, bounds, fileName, layoutName, script});
    return kserr::kNoError;
}

bool KSDropZoneManager::FindDropzoneWithName(const std::string& name, std::optional<KSDropzone>& zone) const
{
    std::lock_guard<std::mutex> guard(mLock);
    for (const KSDropzone& candidate : mZones) {
        if (candidate.name == name) {
            zone = candidate;
            return true;
        }
    }
    return false;
}

short KSDropZoneManager::RemoveDropzone(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mLock);
    size_t before = mZones.size();
    mZones.remove_if([&](const KSDropzone& zone) { return zone.name == name; });
    // The size tells whether anything went: 3 zones before and 3 after means no zone had the name.
    return mZones.size() == before ? kserr::kNoSuchDropzone : kserr::kNoError;
}

short KSDropZoneManager::ModifyDropzone(const std::string& name, int mask, const std::string& layoutName,
                                        const Rect& bounds, FMMode mode, const std::string& fileName,
                                        const std::string& scriptName, const std::string& scriptFile)
{
    // Answers before the lookup, so an empty mask succeeds for an unknown name too.
    if (mask == 0)
        return kserr::kNoError;
    std::lock_guard<std::mutex> guard(mLock);
    auto found = std::find_if(mZones.begin(), mZones.end(), [&](const KSDropzone& zone) { return zone.name == name; });
    if (found == mZones.end())
        return kserr::kNoSuchDropzone;
    KSDropzone& zone = *found;
    // The layout name has to be stored before the bounds test reads it: with mask 0x28 one call
    // can give a zone both its layout and its bounds.
    if (mask & kDropzoneLayoutName)
        zone.layoutName = layoutName;
    if (mask & kDropzoneBounds) {
        // Refusing here ends the call, so the mode, file name and script of the same mask are not
        // applied.
        if (HasZeroBounds(zone.bounds) && zone.layoutName.empty())
            return kserr::kDropzoneNeedsLayout;
        zone.bounds = bounds;
    }
    if (mask & kDropzoneMode)
        zone.mode = mode;
    if (mask & kDropzoneFileName)
        zone.fileName = fileName;
    // Each step replaces one half of the script and keeps the other; with both bits set, the
    // second step picks up the name the first one stored.
    if (mask & kDropzoneScriptName)
        zone.script = KSScript(zone.script.FileName(), scriptName);
    if (mask & kDropzoneScriptFile)
        zone.script = KSScript(scriptFile, zone.script.ScriptName());
    return kserr::kNoError;
}

bool KSDropZoneManager::FindDropzoneForPoint(const std::string& fileName, const std::string& layoutName, FMMode mode,
                                             const Point& point, std::optional<KSDropzone>& zone) const
{
    zone.reset();
    if (mode == kFourthMode)
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    // The passes are the outer loop, so an earlier pass beats a newer zone: an older any-mode zone
    // that contains the point (second pass) is chosen before a newer zone of the exact mode with
    // zero bounds (third pass).
    for (const SearchPass& pass : kPasses) {
        for (const KSDropzone& candidate : mZones) {
            if (candidate.fileName == fileName && PassAccepts(pass, candidate, layoutName, mode, point)) {
                zone = candidate;
                return true;
            }
        }
    }
    return true;
}

bool KSDropZoneManager::TrackDrop(Point point, KSHostWindow window, std::optional<KSDropzone>& zone) const
{
    std::string fileName, layoutName;
    FMMode mode = kFMModeAny;
    if (!KSGetCurrentFileName(fileName) || !KSGetCurrentLayoutName(layoutName) || !KSGetCurrentFMMode(mode))
        return false;
    Point offset{};
    if (!GetLayoutOffset(window, mode, offset))
        return false;
    // The search answers true even when no zone fits, so the zone itself has to be tested as well.
    return FindDropzoneForPoint(fileName, layoutName, mode, Shifted(point, offset), zone) && zone.has_value();
}

void KSDropZoneManager::RunZoneScript(const KSDropzone& zone, const std::vector<std::wstring>& paths)
{
    std::wstring text;
    for (const std::wstring& path : paths) {
        std::wstring reference;
        GetFilePathAsFileRefFromPathOrRef(reference, path);  // used as the conversion leaves it
        text += reference;
        text += L'\r';
    }
    // The callers pass their own copy of the zone, so the script is started without mLock held.
    zone.script.Execute(TextData(text));
}

short KSDropZoneManager::DragRecieveCallback(std::vector<std::string> paths, uint32_t window, Point size, Point point)
{
    (void)size;
    std::optional<KSDropzone> zone;
    // Each failure of TrackDrop ends here as kNoSuchDropzone, also when the host's file, layout,
    // mode or layout offset cannot be read.
    if (!TrackDrop(point, KSHostWindow(uintptr_t(window)), zone))  // the window number, as the host names it
        return kserr::kNoSuchDropzone;
    if (paths.empty())
        return kserr::kIncorrectPath;
    std::vector<std::wstring> widePaths;
    for (const std::string& path : paths)
        widePaths.push_back(utf8_to_wstring(path));
    RunZoneScript(*zone, widePaths);
    return kserr::kNoError;
}

bool KSDropZoneManager::HandleDrop(Point point, KSHostWindow window,
                                   const std::function<bool(std::vector<std::wstring>& paths)>& readPaths)
{
    std::optional<KSDropzone> zone;
    if (!TrackDrop(point, window, zone))
        return false;
    std::vector<std::wstring> paths;
    // The items are read only after a zone was found; a drop outside the zones leaves readPaths
    // uncalled.
    if (!readPaths(paths) || paths.empty())
        return false;
    RunZoneScript(*zone, paths);
    return true;
}

void KSDropZoneManager::CreateHandlers()
{
    SwitchDropReceptionOn(Install::WhenMissing);
}

void KSDropZoneManager::InstallHandlers()
{
    SwitchDropReceptionOn(Install::Always);
}

void KSDropZoneManager::RemoveHandlers()
{
    std::lock_guard<std::mutex> guard(mHandlersLock);
    // Taken down without asking the flag. Clearing the flag afterwards lets the next
    // CreateDropzone install reception again.
    RemoveDropReception();
    mHandlersInstalled = false;
}

short KSDropZoneManager::GetInfo()
{
    fmx::DataUniquePtr empty;
    return KSScript(kTestScriptFile, kTestScriptName).Execute(std::move(empty)) ? 1 : 0;
}

short KSDropZoneManager::DragRecieve()
{
    return 0;
}
