// Reading a whole file, and replacing a file by a whole new one that keeps what the old one is.
#include <fstream>
#include <iterator>

#include "KSErrorCodes.h"
#include "WindowsTestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

using WindowsFileReplacementTest = WindowsFolderTest;

TEST_F(WindowsFileReplacementTest, ReadsAWholeFileAndNothingElse)
{
    const struct {
        std::wstring path;
        short answer;
        std::string bytes;
    } cases[] = {
        {MakeFile(L"a.txt", std::string("abc\r\n\0\xFF", 7)).wstring(), kserr::kNoError, std::string("abc\r\n\0\xFF", 7)},
        {MakeFile(L"empty.txt", "").wstring(), kserr::kNoError, ""},
        {Path(L"missing.txt").wstring(), kserr::kFailedToOpenFile, ""},
        {folder.wstring(), kserr::kFailedToOpenFile, ""},
        {L"NUL", kserr::kFailedToOpenFile, ""},  // a device
    };
    for (const auto& c : cases) {
        KSFileBytes bytes;
        EXPECT_EQ(ReadRegularFile(c.path, bytes, KSBytesRead()), c.answer) << c.path;
        EXPECT_EQ(std::string(bytes.data ? bytes.data.get() : "", bytes.size), c.bytes) << c.path;
    }
}

TEST_F(WindowsFileReplacementTest, AFileOfOursIsReplacedKeepingItsAttributes)
{
    const fs::path file = MakeFile(L"a.txt", "the old text"), replacement = MakeFile(L"new.tmp", "new");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(FileReplaceableKeepingIdentity(file.wstring()));
    EXPECT_EQ(ReplaceFileKeepingIdentity(file.wstring(), replacement.wstring()), kserr::kNoError);
    EXPECT_EQ(Contents(file), "new");
    EXPECT_TRUE(AttributesOf(file) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(fs::exists(replacement));
}

TEST_F(WindowsFileReplacementTest, AFileWithASecondNameIsNotReplaced)
{
    const fs::path file = MakeFile(L"a.txt", "the old text"), replacement = MakeFile(L"new.tmp", "new");
    ASSERT_TRUE(CreateHardLinkW(Path(L"b.txt").c_str(), file.c_str(), nullptr));
    EXPECT_FALSE(FileReplaceableKeepingIdentity(file.wstring()));
    EXPECT_EQ(ReplaceFileKeepingIdentity(file.wstring(), replacement.wstring()), kserr::kNotSupported);
    EXPECT_EQ(Contents(Path(L"b.txt")), "the old text");
    EXPECT_EQ(Contents(file), "the old text");
    EXPECT_TRUE(fs::exists(replacement));
}
