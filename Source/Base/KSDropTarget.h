// What the host window's drop reception hands its drops to (the dropzone manager). The platform
// layer receives it when it puts drop reception in place and forgets it when it takes it away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KSHostRecords.h"

class KSDropTarget {
public:
    // The macOS drop view's entry: the dropped items' paths (UTF-8) in pasteboard order, the
    // window's number, its content size and the drop point counted from the view's top edge.
    // Answers 0 when the zone's script was started, -31 when no zone lies under the point, -50
    // when no path was dropped.
    virtual short DragRecieveCallback(std::vector<std::string> paths, uint32_t window, Point size, Point point) = 0;

    // The Windows drop handler's entry: when a zone lies under `point` (client coordinates of
    // `window`), `readPaths` is asked for the dropped paths (false when one cannot be read) and the
    // zone's script is started with them; true when it was started.
    virtual bool HandleDrop(Point point, KSHostWindow window,
                            const std::function<bool(std::vector<std::wstring>& paths)>& readPaths) = 0;

protected:
    ~KSDropTarget() = default;
};
