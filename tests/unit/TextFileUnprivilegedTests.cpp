// Reading a file that the user may not open.
#include <fstream>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSTextFile.h"
#include "KSUnprivileged.h"
#include "TestFolder.h"

namespace fs = boost::filesystem;

// The piece hands back text, outcome and error as one string, since a run returns a single output.
TEST(TextFileUnprivileged, AFileThatCannotBeOpenedIsTold)
{
    TestFolder folder;
    fs::path file = folder.Path() / "locked.txt";
    std::ofstream(file.string()) << "secret";
    fs::permissions(folder.Path(), fs::owner_all | fs::group_exe | fs::others_exe);
    // Done last, once the text is written. The folder stays searchable for group and others, so
    // the refusal comes from the file and not from the way to it.
    fs::permissions(file, fs::no_perms);
    UnprivilegedRun run = RunUnprivileged([&] {
        ks_last_error = 0;
        ReadOutcome outcome = ReadOutcome::kRead;
        std::string text = *ReadFileAsUTF8(file, "UTF-8", &outcome);
        return text + "|" + std::to_string(outcome == ReadOutcome::kNotOpened) + "|" + std::to_string(ks_last_error);
    });
    ASSERT_TRUE(run.ran) << run.failure;
    // Empty text, 1 for kNotOpened, and 2 in ks_last_error, which the piece had set to 0.
    EXPECT_EQ(run.output, "|1|2");
}
