// What the GNUstep stand-ins answer where this machine cannot do what a Mac does. Each setting is
// an environment variable, read on every use, so a test (or a developer at the command line)
// chooses the answer; unset, the stand-ins answer as a plain Mac would.
#pragma once

#include <string>

namespace ksgnustep {

// The boot volume's name as the desktop shows it; default "Macintosh HD".
constexpr const char* kBootVolumeNameSetting = "KESTRUNE_BOOT_VOLUME_NAME";
// The mount table the volume list is read from (mtab format); default /proc/self/mounts.
constexpr const char* kMountTableSetting = "KESTRUNE_MOUNT_TABLE";
// The folder whose mounted subfolders are the volumes besides the boot volume; default /Volumes.
constexpr const char* kVolumesFolderSetting = "KESTRUNE_VOLUMES_FOLDER";
// The statuses FSUnmountVolumeSync and FSEjectVolumeSync answer (default 0), and the process
// they name as refusing the unmount (default 0: none).
constexpr const char* kUnmountStatusSetting = "KESTRUNE_UNMOUNT_STATUS";
constexpr const char* kEjectStatusSetting = "KESTRUNE_EJECT_STATUS";
constexpr const char* kUnmountDissenterSetting = "KESTRUNE_UNMOUNT_DISSENTER";
// The status NetFSMountURLSync answers; default 45 (ENOTSUP on a Mac): nothing is mounted here.
constexpr const char* kMountStatusSetting = "KESTRUNE_NETFS_STATUS";
// A file that receives one line for every mount, unmount and eject request (passwords masked)
// and for every alert shown.
constexpr const char* kRequestRecordSetting = "KESTRUNE_STANDIN_RECORD";
// The user's answer to every alert: "default", "alternate" or "other" for that button, "cancel" to
// close it without pressing one, or any other text for the button of that title. Unset, the
// alert is shown and waits for a real user.
constexpr const char* kAlertAnswerSetting = "KESTRUNE_ALERT_ANSWER";

// The system version Gestalt answers, "major.minor.bugfix"; default "14.0.0".
constexpr const char* kSystemVersionSetting = "KESTRUNE_SYSTEM_VERSION";

std::string BootVolumeName();
std::string SystemVersion();
std::string MountTablePath();
std::string VolumesFolder();
// The user's answer to every open, save and folder panel: "cancel" to press Cancel; for an open
// panel the absolute path of the item to choose, for a save panel the name to type; either is
// then confirmed with the panel's OK button. Unset, the panel waits for a real user.
constexpr const char* kPanelAnswerSetting = "KESTRUNE_PANEL_ANSWER";
// How long the simulated user looks at a panel before answering, in milliseconds (default 300).
constexpr const char* kUserDelaySetting = "KESTRUNE_USER_DELAY_MS";
// A file the simulated user makes once it has looked at an alert or panel, and then waits to see
// removed before it answers (a test takes a picture meanwhile). Unset, the user answers at once.
constexpr const char* kUserHoldSetting = "KESTRUNE_USER_HOLD_FILE";

std::string AlertAnswer();
std::string PanelAnswer();
std::string UserHoldFile();
int SettingNumber(const char* setting, int fallback);

// Appends `line` to the request record, when one is set.
void RecordRequest(const std::string& line);

}  // namespace ksgnustep
