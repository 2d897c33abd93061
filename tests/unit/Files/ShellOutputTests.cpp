// The output files of shell commands: which names stay in the temporary folder, where they go,
// and which commands write their output themselves.
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "KSShellOutput.h"

namespace fs = boost::filesystem;

// Checks which names may be used for an output file, the path made from a name, and which commands
// redirect for themselves. A separator, a colon or two dots in a row rule a name out, since these
// could lead out of the folder; quotes and other shell signs are allowed.
TEST(ShellOutput, NamesThatStayInTheTemporaryFolder)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"job", true},        {"out.txt", true},  {"a\"$`%'&;", true}, {".hidden", true}, {"a.b.c", true},
        {"", false},          {"..", false},      {"../x", false},     {"a..b", false},   {"a/b", false},
        {"a\\b", false},      {"/tmp/x", false},  {"C:x", false},      {"x:stream", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainOutputName(c.name), c.plain) << c.name;
}

TEST(ShellOutput, TheNameGoesBelowTheTemporaryFolderWithItsExtension)
{
    // The ending is added to the name, not put in place of its extension.
    EXPECT_EQ(ShellOutputPath("out.txt"), fs::temp_directory_path() / "out.txt.tmp");
    fs::path random = ShellOutputPath("");
    EXPECT_EQ(random.parent_path(), fs::temp_directory_path());
    // An empty name asks for a random one: 19 characters and the four of ".tmp".
    EXPECT_EQ(random.filename().string().size(), 19u + 4u) << random;
    EXPECT_NE(ShellOutputPath(""), random);
}

TEST(ShellOutput, AnyGreaterThanSignIsARedirection)
{
    // The sign counts even inside quotes or in an arrow, as the command is not parsed.
    for (const char* command : {"echo a > b", "echo a >> b", "ls 2> e", "echo \">\"", "x->y"})
        EXPECT_TRUE(RedirectsItsOutput(command)) << command;
    for (const char* command : {"echo hi", "a < b", "a | b", ""})
        EXPECT_FALSE(RedirectsItsOutput(command)) << command;
}
