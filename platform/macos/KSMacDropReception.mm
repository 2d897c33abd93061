// Drop reception on the host window in the macOS build: a transparent view over the host's
// content. Until the view is laid over it, the target is only kept.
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
