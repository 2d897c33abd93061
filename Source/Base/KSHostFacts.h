// What start-up learns of the host and the platform layer needs: its API level and its folded
// application type (2 is the runtime host).
#pragma once

#include <cstdint>

void SetHostFacts(float apiLevel, uint8_t applicationType);
// 0 before start-up.
float HostApiLevel();
uint8_t HostApplicationType();
