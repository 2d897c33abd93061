// Overwriting an existing file: replaced by a whole new file only where the platform says the file
// stays itself so; written in place otherwise, whatever the old and the new length.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FakePlatform.h"
#include "KSErrorCodes.h"
#include "KSFileSystemHelpers.h"
#include "UnitTestSupport.h"

namespace fs = std::filesystem;

namespace {

class Overwrite : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        file = MakeFile(dir / "w" / "a.txt", "the old text");
    }
    short Write(const std::string& text)
    {
        return write_to_file(BoostPath(file), std::vector<char>(text.begin(), text.end()), std::ios::trunc);
    }
    std::string Bytes() const
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "w"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path file;
};

}  // namespace

TEST_F(Overwrite, AFileThatWouldNotStayItselfIsWrittenInPlace)
{
    for (const std::string text : {"new", "the new text", "a new text longer than the old one", ""}) {
        fake::Reset();
        std::ofstream(file, std::ios::binary) << "the old text";
        fake::On("FileReplaceableKeepingIdentity").flag = false;
        EXPECT_EQ(Write(text), 0) << text;
        EXPECT_EQ(Bytes(), text);
        EXPECT_TRUE(fake::CallsOf("ReplaceFileKeepingIdentity").empty());
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    }
}

TEST_F(Overwrite, AFileThatStaysItselfIsReplacedByAWholeNewOne)
{
    fake::On("FileReplaceableKeepingIdentity").flag = true;
    EXPECT_EQ(Write("new"), 0);
    EXPECT_EQ(Bytes(), "new");
    const std::vector<fake::Call> replaced = fake::CallsOf("ReplaceFileKeepingIdentity");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(fs::path(replaced[0].arguments[0]), file);
    EXPECT_EQ(fs::path(replaced[0].arguments[1]).parent_path(), file.parent_path());
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(Overwrite, AReplacementTheSystemRefusesIsWrittenInPlaceAndLeavesNothingBeside)
{
    fake::On("FileReplaceableKeepingIdentity").flag = true;
    fake::On("ReplaceFileKeepingIdentity").answer = kserr::kNotSupported;
    EXPECT_EQ(Write("new"), 0);
    EXPECT_EQ(Bytes(), "new");
    EXPECT_EQ(fake::CallsOf("ReplaceFileKeepingIdentity").size(), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}
