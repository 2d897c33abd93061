// Runs a piece of a test in a child process that has a small file system of its own mounted on a
// folder (a tmpfs of the size given), for the failures of a full disk. Only the child sees the
// mount, which goes with it: the piece makes its items there and returns what it found. The child
// mounts in a mount namespace of its own, inside a user namespace of its own when it is not the
// superuser; `failure` says why where the system allows neither.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "KSChildRun.h"

KSChildRun RunOnSmallVolume(const std::filesystem::path& folder, size_t bytes,
                            const std::function<std::string()>& piece);

// Fills the file system holding `folder` with a file of that name until no byte more fits.
void FillVolume(const std::filesystem::path& file);
