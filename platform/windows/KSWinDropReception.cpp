// Drop reception on the host's main window in the Windows build. Until the window procedure is
// replaced, the target is only kept: drops reach the host's own procedure.
#include <atomic>

#include "KSDropTarget.h"
#include "Platform.h"

namespace {
std::atomic<KSDropTarget*> gTarget{nullptr};
}

bool DropReceptionInstalled()
{
    return gTarget.load() != nullptr;
}

void InstallDropReception(KSDropTarget* target)
{
    gTarget = target;
}

bool RemoveDropReception()
{
    return gTarget.exchange(nullptr) != nullptr;
}
