/*
 * Keeps the host's facts in process-wide variables that setters fill and getters read from any
 * thread. The numbers are atomics; the two texts share one mutex and are handed out as copies. The
 * major version isn't stored but worked out from the API level at each call.
 */
#include "KSHostFacts.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "fmx/FMXExtern.h"
#include "KSTexts.h"

namespace {

// Lies outside the range of uint8_t, so no type that is set can be mistaken for it; this is why
// the raw type is held as an int.
constexpr int kNoPluginObject = -1;

std::atomic<float> sApiLevel{0};
std::atomic<uint8_t> sApplicationType{0};
std::atomic<int> sRawApplicationType{kNoPluginObject};
std::mutex sTextLock;
std::string sVersionText;
std::string sPlatformName;

}  // namespace

void SetHostFacts(float apiLevel, uint8_t applicationType)
{
    // Two separate stores: a reader on another thread can meet the new level with the old type.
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

float MajorVersionForApiLevel(float level)
{
    if (level >= 91 && level <= 93)
        return 40;
    if (level >= 78 && level <= 80)
        return 26;
    if (level >= 76 && level <= 77)
        return 22;
    if (level >= 74 && level <= 75)
        return 21;
    if (level >= 70 && level <= 73)
        return 20;
    if (level >= 62 && level <= 69)
        return 19;
    const struct {
        float minimum, major;
    } atLeast[] = {{60, 18}, {59, 17}, {57, 16}, {56, 15}, {55, 14}, {54, 13}, {53, 12}, {52, 11}};
    // The rows run from high to low and the first one reached wins: level 58 misses 60 and 59,
    // meets 57 and gives 16. Levels below 52, including the 0 before start-up, give 5.
    for (const auto& row : atLeast)
        if (level >= row.minimum)
            return row.major;
    return 5;
}

float HostMajorVersion()
{
    return MajorVersionForApiLevel(HostApiLevel());
}

void SetHostVersionText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(sTextLock);
    sVersionText = text;
}

std::string HostVersionText()
{
    std::lock_guard<std::mutex> guard(sTextLock);
    return sVersionText;
}

void SetHostPlatformName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(sTextLock);
    sPlatformName = name;
}

std::string HostPlatformName()
{
    std::lock_guard<std::mutex> guard(sTextLock);
    return sPlatformName;
}

void SetHostRawApplicationType(uint8_t type)
{
    sRawApplicationType.store(type);
}

void ForgetHostRawApplicationType()
{
    sRawApplicationType.store(kNoPluginObject);
}

bool RunningOnServer()
{
    // Read once, so that the check and the comparison use the same value even if the type is
    // forgotten meanwhile.
    int type = sRawApplicationType.load();
    if (type == kNoPluginObject)
        throw std::runtime_error(kstext::kNoPluginObject);
    return type == kFMXT_Server || type == kFMXT_Web;
}
