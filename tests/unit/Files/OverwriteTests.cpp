// Overwriting an existing file: replaced by a whole new file only where the platform says the file
// stays itself so, and failing, the file untouched, when that new file cannot be written; written
// in place otherwise, whatever the old and the new length, only once its old text is copied aside
// and room for the new text claimed, and put back from that copy when the write fails. A new file
// is private until whole.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "FakePlatform.h"
#include "KSErrorCodes.h"
#include "KSFileSystemHelpers.h"
#include "TestPlatform.h"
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
    // Where the first call of the operation (through the descriptor, where one is given) stands
    // among all calls.
    static size_t Position(const std::string& operation, const std::wstring& descriptor = L"")
    {
        const std::vector<fake::Call>& calls = fake::Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].operation == operation && (descriptor.empty() || calls[i].arguments[0] == descriptor))
                return i;
        return calls.size();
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

namespace {

// A file written in place, over the fakes: what its calls were and where they stand.
class InPlace : public Overwrite {
protected:
    void SetUp() override
    {
        Overwrite::SetUp();
        fake::On("FileReplaceableKeepingIdentity").flag = false;
        savedTemporary = SetTemporaryFolder(dir / "temp");
        fs::create_directories(dir / "temp");
    }
    void TearDown() override
    {
        RestoreTemporaryFolder(savedTemporary);
        Overwrite::TearDown();
    }
    // The descriptor the file itself is written through: the one whose room is claimed.
    static std::wstring FileDescriptor()
    {
        const std::vector<fake::Call> reserved = fake::CallsOf("ReserveFileSpace");
        return reserved.empty() ? L"" : reserved[0].arguments[0];
    }
    static std::vector<fake::Call> WritesThrough(const std::wstring& descriptor)
    {
        std::vector<fake::Call> writes;
        for (const fake::Call& call : fake::CallsOf("WriteFileAt"))
            if (call.arguments[0] == descriptor)
                writes.push_back(call);
        return writes;
    }
    std::vector<std::string> Temporary() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "temp"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string savedTemporary;
};

}  // namespace

TEST_F(InPlace, NoByteOfTheFileIsWrittenBeforeItsOldTextIsAsideAndRoomClaimed)
{
    const std::string text = "a new text longer than the old one";
    EXPECT_EQ(Write(text), 0);
    EXPECT_EQ(Bytes(), text);
    const std::wstring through = FileDescriptor();
    ASSERT_FALSE(through.empty());
    const std::vector<fake::Call> created = fake::CallsOf("CreatePrivateFile");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(fs::path(created[0].arguments[0]).parent_path(), file.parent_path());
    // the copy: written, handed to the disk and closed, all before the room is claimed
    const size_t reserve = Position("ReserveFileSpace");
    const std::wstring copy = fake::CallsOf("SyncFile").at(0).arguments[0];
    EXPECT_NE(copy, through);
    EXPECT_LT(Position("WriteFileAt", copy), Position("SyncFile", copy));
    EXPECT_LT(Position("SyncFile", copy), Position("CloseFile", copy));
    EXPECT_LT(Position("CloseFile", copy), reserve);
    EXPECT_EQ(fake::CallsOf("ReserveFileSpace")[0].arguments[1], std::to_wstring(text.size()));
    EXPECT_LT(reserve, Position("WriteFileAt", through));
    EXPECT_EQ(WritesThrough(through).size(), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(Temporary(), std::vector<std::string>());
    EXPECT_NE(NewLog().find("[info] - Old content kept while the file is written in place: "), std::string::npos);
}

// No copy, or no room: the call fails with the file untouched and nothing left beside it.
TEST_F(InPlace, WithoutACopyOrRoomNothingIsWritten)
{
    const struct {
        const char* operation;
        std::map<size_t, short> answers;
    } cases[] = {
        {"CreatePrivateFile", {{1, EACCES}, {2, EACCES}}},
        {"CreatePrivateFile", {{1, ENOSPC}, {2, EROFS}}},
        {"WriteFileAt", {{1, ENOSPC}, {2, EFBIG}}},
        {"SyncFile", {{1, EIO}, {2, EIO}}},
        {"ReserveFileSpace", {{1, ENOSPC}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        fake::Reset();
        fake::On("FileReplaceableKeepingIdentity").flag = false;
        fake::On(c.operation).answerOfCall = c.answers;
        const std::string text = "a new text longer than the old one";
        EXPECT_NE(Write(text), 0);
        EXPECT_EQ(Bytes(), "the old text");
        EXPECT_TRUE(fake::CallsOf("SetFileLength").empty());
        // only the copy's writes: none of the new text
        for (const fake::Call& write : fake::CallsOf("WriteFileAt"))
            EXPECT_NE(write.arguments[2], std::to_wstring(text.size()));
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(Temporary(), std::vector<std::string>());
    }
    EXPECT_NE(NewLog().find("[error] - No room to write in place, the file is as it was: "), std::string::npos);
}

// A file system that claims no room ahead: the file is written all the same.
TEST_F(InPlace, RoomThatCannotBeClaimedAheadIsNoFailure)
{
    fake::On("ReserveFileSpace").answer = static_cast<short>(boost::system::errc::operation_not_supported);
    EXPECT_EQ(Write("new"), 0);
    EXPECT_EQ(Bytes(), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

// A failure once the file is being written puts its old text back, and the copy goes.
TEST_F(InPlace, AFailureAfterTheFirstByteGetsTheOldTextBack)
{
    const struct {
        const char* operation;
        size_t call;  // which call of it fails
        std::string text;
    } cases[] = {
        {"WriteFileAt", 2, "a new text longer than the old one"},  // the file's write (the copy's is 1)
        {"SetFileLength", 1, "new"},                               // cutting it to the new length
        {"CloseFile", 2, "new"},                                   // closing it (the copy's is 1)
        {"CloseFile", 2, "a new text longer than the old one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.text);
        fake::Reset();
        std::ofstream(file, std::ios::binary) << "the old text";
        fake::On("FileReplaceableKeepingIdentity").flag = false;
        fake::On(c.operation).answerOfCall = {{c.call, EIO}};
        EXPECT_EQ(Write(c.text), EIO);
        EXPECT_EQ(Bytes(), "the old text");
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    }
    EXPECT_NE(NewLog().find("[error] - Cannot write in place "), std::string::npos);
}

// When even the old text cannot be put back, its copy stays, and the log names it.
TEST_F(InPlace, AFailedRestoreKeepsTheCopyAndNamesIt)
{
    fake::On("SetFileLength").answer = EIO;
    EXPECT_EQ(Write("new"), EIO);
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    const std::string backup = names[0] == "a.txt" ? names[1] : names[0];
    EXPECT_TRUE(std::regex_match(backup, std::regex("\\.kestrune-[0-9a-f]{16}\\.backup")));
    std::ifstream in(dir / "w" / backup, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "the old text");
    const std::string log = NewLog();
    EXPECT_NE(log.find("[error] - Cannot put the old content back into "), std::string::npos);
    EXPECT_NE(log.find("; it is kept in "), std::string::npos);
    EXPECT_NE(log.find(backup), std::string::npos);
}

// Where the file's folder takes no new file, its old text is kept in the temporary folder.
TEST_F(InPlace, TheCopyGoesToTheTemporaryFolderWhereTheFileCannotHaveItBeside)
{
    for (bool replaceable : {false, true}) {
        SCOPED_TRACE(replaceable ? "a file that would stay itself" : "a file written in place anyway");
        fake::Reset();
        std::ofstream(file, std::ios::binary) << "the old text";
        fake::On("FileReplaceableKeepingIdentity").flag = replaceable;
        // the replacement (where there is one) and the copy cannot be made beside it
        fake::On("CreatePrivateFile").answerOfCall = {{1, EACCES}};
        if (replaceable)
            fake::On("CreatePrivateFile").answerOfCall[2] = EACCES;
        EXPECT_EQ(Write("new"), 0);
        EXPECT_EQ(Bytes(), "new");
        const std::vector<fake::Call> created = fake::CallsOf("CreatePrivateFile");
        ASSERT_EQ(created.size(), replaceable ? 3u : 2u);
        EXPECT_TRUE(fs::equivalent(fs::path(created.back().arguments[0]).parent_path(), dir / "temp"));
        EXPECT_TRUE(fake::CallsOf("ReplaceFileKeepingIdentity").empty());
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(Temporary(), std::vector<std::string>());
    }
}

// The new text that cannot be written beside the file fails the call: the file is not written in
// place instead.
TEST_F(Overwrite, ANewTextThatCannotBeWrittenBesideFailsAndLeavesTheFile)
{
    const struct {
        const char* operation;
        short code;
    } cases[] = {{"CreatePrivateFile", ENOSPC}, {"WriteFileAt", ENOSPC}, {"WriteFileAt", EFBIG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        fake::Reset();
        fake::On("FileReplaceableKeepingIdentity").flag = true;
        fake::On(c.operation).answerOfCall = {{1, c.code}};
        EXPECT_EQ(Write("a new text longer than the old one"), c.code);
        EXPECT_EQ(Bytes(), "the old text");
        EXPECT_TRUE(fake::CallsOf("OpenFileForUpdate").empty());
        EXPECT_TRUE(fake::CallsOf("ReplaceFileKeepingIdentity").empty());
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    }
    EXPECT_NE(NewLog().find("[error] - Cannot write the new content of "), std::string::npos);
}

// A new file is private while its text is written, and takes a new file's access before its name.
TEST_F(Overwrite, ANewFileTakesItsAccessOnlyOnceWhole)
{
    const fs::path fresh = dir / "w" / "new.txt";
    EXPECT_EQ(write_to_file(BoostPath(fresh), {'n', 'e', 'w'}, std::ios::trunc), 0);
    const std::vector<fake::Call> created = fake::CallsOf("CreatePrivateFile");
    ASSERT_EQ(created.size(), 1u);
    const std::wstring descriptor = fake::CallsOf("WriteFileAt").at(0).arguments[0];
    EXPECT_LT(Position("CreatePrivateFile"), Position("WriteFileAt"));
    EXPECT_LT(Position("WriteFileAt"), Position("GiveNewFileAccess"));
    EXPECT_LT(Position("GiveNewFileAccess"), Position("CloseFile"));
    EXPECT_EQ(fake::CallsOf("GiveNewFileAccess").at(0).arguments[1], descriptor);
    EXPECT_EQ(fs::path(fake::CallsOf("GiveNewFileAccess").at(0).arguments[0]), fs::path(created[0].arguments[0]));
    {
        std::ifstream in(fresh, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "new");
    }
    for (const char* operation : {"WriteFileAt", "GiveNewFileAccess"}) {
        SCOPED_TRACE(operation);
        fake::Reset();
        fs::remove(fresh);
        fake::On(operation).answerOfCall = {{1, ENOSPC}};
        EXPECT_EQ(write_to_file(BoostPath(fresh), {'n', 'e', 'w'}, std::ios::trunc), ENOSPC);
        EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    }
}
