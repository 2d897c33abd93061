// What start-up learns of the host, for every floor and the platform layer: its API level, its
// application type (raw, and folded: 2 is the runtime host, 7 counts as 3 and 8 as 4), its version
// text and the build's platform name. The plug-in object sets them when it is made.
#pragma once

#include <cstdint>
#include <string>

void SetHostFacts(float apiLevel, uint8_t applicationType);
// 0 before start-up.
float HostApiLevel();
// The folded type; 0 before start-up.
uint8_t HostApplicationType();
// The major version of the host for an API level, and for the host's own.
float MajorVersionForApiLevel(float apiLevel);
float HostMajorVersion();

void SetHostVersionText(const std::string& text);
std::string HostVersionText();
void SetHostPlatformName(const std::string& name);
std::string HostPlatformName();

// The raw application type, while a plug-in object stands (0 from its making until start-up sets it).
void SetHostRawApplicationType(uint8_t type);
// No plug-in object stands: asking whether the host is a server throws again.
void ForgetHostRawApplicationType();
// Whether the plug-in runs inside a server host (raw type 3 or 4); throws std::runtime_error when no
// plug-in object stands.
bool RunningOnServer();
