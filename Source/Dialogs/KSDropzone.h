// One dropzone: an area of a host layout that runs a host script with the items dropped on it.
#pragma once

#include <string>

#include "KSHostRecords.h"
#include "KSScript.h"

struct KSDropzone {
    FMMode mode = kFMModeAny;    // kFMModeAny: every mode
    std::string name;            // unique within the manager, compared byte for byte
    Rect bounds{};               // layout coordinates; zero bounds: the whole layout
    std::string fileName;        // the host file, without its extension
    std::string layoutName;      // empty: every layout of the file
    KSScript script;             // the host file that holds it (with extension) and its name
};

// All four coordinates 0.
inline bool HasZeroBounds(const Rect& bounds)
{
    return bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0;
}
