// The list of named dropzones, newest first; one instance, destroyed by the plug-in object. It
// finds the zone under a drop on the host's current file, layout and mode and starts that zone's
// script, and switches the platform's drop reception on and off.
// The dropzone functions change the list on the host's threads while drops read it on the thread
// of the host window's events: one lock guards it, and every lookup hands out a copy of the zone.
#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KSDropTarget.h"
#include "KSDropzone.h"
#include "KSInstanceSlot.h"

// The fields ModifyDropzone overwrites, by bit.
enum KSDropzoneField : int {
    kDropzoneScriptName = 0x01,
    kDropzoneScriptFile = 0x02,
    kDropzoneFileName = 0x04,
    kDropzoneLayoutName = 0x08,
    kDropzoneMode = 0x10,
    kDropzoneBounds = 0x20,
};

class KSDropZoneManager : public KSDropTarget {
public:
    KSDropZoneManager();
    virtual ~KSDropZoneManager();
    KSDropZoneManager(const KSDropZoneManager&) = delete;
    KSDropZoneManager& operator=(const KSDropZoneManager&) = delete;

    static void CreateInstance();
    // Takes drop reception down, then destroys the instance.
    static void DestroyInstance();
    static KSDropZoneManager& Instance();

    // 0, -30 (the name exists) or -71 (no file name); drop reception is switched on first.
    short CreateDropzone(const std::string& name, const std::string& layoutName, const Rect& bounds, FMMode mode,
                         const std::string& fileName, const KSScript& script);
    // A copy of the newest zone of that name; `zone` is left as it was when there is none.
    bool FindDropzoneWithName(const std::string& name, std::optional<KSDropzone>& zone) const;
    // Removes every zone of that name: 0, or -31 when there was none.
    short RemoveDropzone(const std::string& name);
    // Overwrites the fields of `mask` (KSDropzoneField bits): 0, -31 (no such zone) or -32 (bounds
    // for a zone that has zero bounds and no layout; the layout name of this call stays).
    short ModifyDropzone(const std::string& name, int mask, const std::string& layoutName, const Rect& bounds,
                         FMMode mode, const std::string& fileName, const std::string& scriptName,
                         const std::string& scriptFile);
    // The zone under the point (layout coordinates); `zone` is empty when none is. False only for
    // mode 4.
    bool FindDropzoneForPoint(const std::string& fileName, const std::string& layoutName, FMMode mode,
                              const Point& point, std::optional<KSDropzone>& zone) const;
    // The zone under a point of the window on the host's current file, layout and mode.
    bool TrackDrop(Point point, KSHostWindow window, std::optional<KSDropzone>& zone) const;

    short DragRecieveCallback(std::vector<std::string> paths, uint32_t window, Point size, Point point) override;
    bool HandleDrop(Point point, KSHostWindow window,
                    const std::function<bool(std::vector<std::wstring>& paths)>& readPaths) override;

    // Drop reception: put in place when missing, put in place, taken away (the zones stay).
    void CreateHandlers();
    void InstallHandlers();
    void RemoveHandlers();

    // Starts the fixed test script; 1 when the host started it.
    short GetInfo();
    short DragRecieve();

private:
    enum class Install { Always, WhenMissing, WhenOffOrMissing };
    // Puts drop reception in place as `when` says (missing: not in place on the host window; off:
    // the flag is clear); sets the flag.
    void SwitchDropReceptionOn(Install when);
    // Starts the zone's script with the items' host path texts, each followed by a carriage return.
    static void RunZoneScript(const KSDropzone& zone, const std::vector<std::wstring>& paths);

    static KSInstanceSlot<KSDropZoneManager> sDropzoneManager;

    mutable std::mutex mLock;  // the zone list
    std::list<KSDropzone> mZones;
    std::mutex mHandlersLock;  // the flag, and switching drop reception on and off
    bool mHandlersInstalled = false;
};
