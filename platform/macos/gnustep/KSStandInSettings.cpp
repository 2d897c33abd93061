/*
 * Answers each setting from the environment, or from a built-in default, and appends request lines
 * to a file that is itself named by a setting.
 */
#include "KSStandInSettings.h"

#include <cstdlib>
#include <fstream>

namespace ksgnustep {

static std::string Setting(const char* setting, const char* fallback)
{
    const char* value = std::getenv(setting);
    // A variable set to nothing counts as unset.
    return value && *value ? value : fallback;
}

std::string BootVolumeName()
{
    return Setting(kBootVolumeNameSetting, "Macintosh HD");
}

std::string SystemVersion()
{
    return Setting(kSystemVersionSetting, "14.0.0");
}

std::string MountTablePath()
{
    return Setting(kMountTableSetting, "/proc/self/mounts");
}

std::string VolumesFolder()
{
    return Setting(kVolumesFolderSetting, "/Volumes");
}

std::string AlertAnswer()
{
    return Setting(kAlertAnswerSetting, "");
}

std::string PanelAnswer()
{
    return Setting(kPanelAnswerSetting, "");
}

std::string UserHoldFile()
{
    return Setting(kUserHoldSetting, "");
}

int SettingNumber(const char* setting, int fallback)
{
    const char* value = std::getenv(setting);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    long number = std::strtol(value, &end, 10);
    // The number must reach the end of the value: "300" gives 300, while "300ms" stops at the "m"
    // and gives the fallback.
    return *end == '\0' ? static_cast<int>(number) : fallback;
}

void RecordRequest(const std::string& line)
{
    const char* path = std::getenv(kRequestRecordSetting);
    if (!path || !*path)
        return;
    // Append mode keeps the lines of earlier calls, and the file is closed again on return.
    std::ofstream record(path, std::ios::app);
    record << line << '\n';
}

}  // namespace ksgnustep
