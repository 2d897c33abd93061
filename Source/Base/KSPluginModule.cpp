/*
 * Keeps the module pointer in one atomic, so threads may set and read it.
 */
#include "KSPluginModule.h"

#include <atomic>

namespace {

std::atomic<const void*> sModule{nullptr};

}  // namespace

void SetPluginModule(const void* instanceID)
{
    sModule.store(instanceID);
}

const void* PluginModule()
{
    return sModule.load();
}
