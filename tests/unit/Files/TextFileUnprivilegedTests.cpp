// Reading a file that the user may not open.
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSTextFile.h"
#include "KSUnprivileged.h"
#include "UnitTestSupport.h"

namespace fs = boost::filesystem;

using TextFileUnprivileged = PluginUnitTest;

TEST_F(TextFileUnprivileged, AFileThatCannotBeOpenedIsTold)
{
    fs::path file = BoostPath(MakeFile(dir / "locked.txt", "secret"));
    // The permissions are withdrawn after the content is written. The read runs without privileges
    // because a privileged user could open the file all the same.
    fs::permissions(file, fs::no_perms);
    UnprivilegedRun run = RunUnprivileged([&] {
        ks_last_error = 0;
        ReadOutcome outcome = ReadOutcome::kRead;
        std::string text = *ReadFileAsUTF8(file, "UTF-8", &outcome);
        return text + "|" + std::to_string(outcome == ReadOutcome::kNotOpened) + "|" + std::to_string(ks_last_error);
    });
    ASSERT_TRUE(run.ran) << run.failure;
    // Empty text, kNotOpened and error 2. A missing file sets 2 as well, so the outcome alone
    // tells the cases apart.
    EXPECT_EQ(run.output, "|1|2");
}
