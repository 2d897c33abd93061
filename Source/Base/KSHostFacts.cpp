#include "KSHostFacts.h"

#include <atomic>

namespace {

std::atomic<float> sApiLevel{0};
std::atomic<uint8_t> sApplicationType{0};

}  // namespace

void SetHostFacts(float apiLevel, uint8_t applicationType)
{
    sApiLevel.store(apiLevel);
    sApplicationType.store(applicationType);
}

float HostApiLevel()
{
    return sApiLevel.load();
}

uint8_t HostApplicationType()
{
    return sApplicationType.load();
}
