// Runs a piece of a test as an unprivileged user, for the failures such a user meets (no
// permission) when the tests themselves run as root, as they do in CI.
//
//   UnprivilegedRun run = RunUnprivileged([&] { return std::to_string(FileDelete(...)); });
//   ASSERT_TRUE(run.ran) << run.failure;
//   EXPECT_EQ(run.output, "-58");
//
// The piece runs in a child process; when the test runs as root the child first drops to the
// user "nobody" (supplementary groups, group, then user), otherwise it stays the test's user. So
// deny by permissions, not by owner: a folder of mode 0555, a file of 0444 or 0000 refuses both.
// What the piece returns comes back as `output`; gtest assertions inside it are not seen by the
// parent, so return what to check.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "KSChildRun.h"

using UnprivilegedRun = KSChildRun;

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& piece);

// Gives `path` and everything below it to the unprivileged user, so the piece may write there;
// does nothing when the tests do not run as root.
void GiveToUnprivilegedUser(const std::filesystem::path& path);
