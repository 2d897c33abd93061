// Reading a whole file, and replacing a file by a whole new one that keeps what the old one is.
#include "KSWindows.h"

#include <aclapi.h>
#include <sddl.h>

#include <fstream>
#include <iterator>

#include "KSErrorCodes.h"
#include "TestPlatform.h"
#include "WindowsTestFolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as two bytes. A file that cannot be opened reads as an empty string, the
// same as an empty file.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

using WindowsFileReplacementTest = WindowsFolderTest;

TEST_F(WindowsFileReplacementTest, ReadsAWholeFileAndNothingElse)
{
    // The explicit length 7 (three letters, CR, LF, zero, 0xFF) carries the text past its inner
    // zero; without it the string would end after five bytes.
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
        // The data pointer may be null when nothing was read, so an empty literal stands in and
        // the size must then be 0.
        EXPECT_EQ(std::string(bytes.data ? bytes.data.get() : "", bytes.size), c.bytes) << c.path;
    }
}

TEST_F(WindowsFileReplacementTest, AFileOfOursIsReplacedKeepingItsAttributes)
{
    const fs::path file = MakeFile(L"a.txt", "the old text"), replacement = MakeFile(L"new.tmp", "new");
    // The replacement is made without the hidden attribute, so finding it on the file afterwards
    // shows that it was carried over from the old one.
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
    // Both names now lead to one file. Putting a new file at a.txt would leave b.txt with the old
    // text and part the two, so the replacement is refused and all three names stay as they were.
    ASSERT_TRUE(CreateHardLinkW(Path(L"b.txt").c_str(), file.c_str(), nullptr));
    EXPECT_FALSE(FileReplaceableKeepingIdentity(file.wstring()));
    EXPECT_EQ(ReplaceFileKeepingIdentity(file.wstring(), replacement.wstring()), kserr::kNotSupported);
    EXPECT_EQ(Contents(Path(L"b.txt")), "the old text");
    EXPECT_EQ(Contents(file), "the old text");
    EXPECT_TRUE(fs::exists(replacement));
}

namespace {

// The item's access list as text, with whether it is its own (no entries passed on from its folder)
// and the accounts it grants anything.
struct AccessList {
    std::wstring text;
    bool own = false;
    std::vector<std::wstring> granted;
};

// The system allocates the text, so it is copied before LocalFree. A SID that cannot be converted
// gives an empty string.
std::wstring SidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return std::wstring();
    std::wstring result = text;
    LocalFree(text);
    return result;
}

AccessList AccessListOf(const fs::path& path)
{
    AccessList access;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The list points into the descriptor's memory and is not freed by itself; the descriptor must
    // live until the entries and the text have been read. A failed query returns empty text and no
    // accounts.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return access;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // The protected flag means that entries of the parent folder are not inherited, which is what
    // makes the list the file's own.
    access.own = (control & SE_DACL_PROTECTED) != 0;
    // A null list, which Windows treats as access for everyone, has no entries to walk and leaves
    // the accounts empty.
    for (DWORD i = 0; list && i < list->AceCount; ++i) {
        void* entry = nullptr;
        // Entries that deny access are passed over. The SID lies inside the entry itself,
        // beginning at SidStart, so the address of that field is the SID's address.
        if (GetAce(list, i, &entry) && static_cast<ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE)
            access.granted.push_back(SidText(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart));
    }
    LPWSTR text = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        access.text = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return access;
}

std::wstring ThisUser()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    // The buffer takes the TOKEN_USER structure and the SID behind it; a SID has at most 68 bytes,
    // so 256 are enough. The structure's pointer leads into this buffer, so the text is made while
    // it still exists.
    std::vector<unsigned char> information(256);
    DWORD size = 0;
    std::wstring user;
    if (token && GetTokenInformation(token, TokenUser, information.data(), static_cast<DWORD>(information.size()), &size))
        user = SidText(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid);
    if (token)
        CloseHandle(token);
    return user;
}

constexpr const wchar_t* kLocalSystem = L"S-1-5-18";

}  // namespace

// A private file grants this user alone (and the system, which wine adds to any list); wine gives
// its Unix file no permission for others. Once given a new file's access it has what a new file
// made in its folder has.
TEST_F(WindowsFileReplacementTest, APrivateFileIsMadeOnlyWhereNothingIsAndGrantsThisUserAlone)
{
    const fs::path file = Path(L"private.txt");
    boost::system::error_code error;
    const int descriptor = CreatePrivateFile(file.wstring(), error);
    ASSERT_GE(descriptor, 0) << error.message();
    const AccessList access = AccessListOf(file);
    // Without this check a failed query would pass the loop below, which would have no account to
    // look at.
    ASSERT_FALSE(access.granted.empty());
    for (const std::wstring& account : access.granted)
        EXPECT_TRUE(account == ThisUser() || (RunningUnderWine() && account == kLocalSystem)) << account;
    // The last digit of the octal mode holds the rights of others, so a mode such as 600 passes
    // and 644 fails. The protected flag is checked only on Windows itself.
    if (RunningUnderWine()) {
        ASSERT_EQ(RunUnixScript("stat -c %a private.txt", folder, Path(L"mode.txt")), 0);
        std::ifstream in(Path(L"mode.txt"));
        std::string mode;
        in >> mode;
        EXPECT_EQ(mode.back(), '0') << mode;
    } else {
        EXPECT_TRUE(access.own);
    }
    // Writing at 3 first leaves a gap that the second write fills, giving "abcdef". Reading from 1
    // then returns five bytes, fewer than the eight asked for, and the zeroed buffer ends the
    // string after them. A read at 6, the end of the file, returns 0 and is no error.
    EXPECT_EQ(WriteFileAt(descriptor, 3, "def", 3, error), 3u);
    EXPECT_EQ(WriteFileAt(descriptor, 0, "abc", 3, error), 3u);
    char read[8] = {};
    EXPECT_EQ(ReadFileAt(descriptor, 1, read, sizeof read, error), 5u);
    EXPECT_EQ(std::string(read), "bcdef");
    EXPECT_EQ(ReadFileAt(descriptor, 6, read, sizeof read, error), 0u);
    EXPECT_FALSE(error);
    // The access is widened through the path and the descriptor while the file is still open. The
    // measure is a plain file made in the same folder, since both then inherit from the same
    // parent.
    GiveNewFileAccess(file.wstring(), descriptor, error);
    EXPECT_FALSE(error) << error.message();
    CloseFile(descriptor, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(AccessListOf(file).text, AccessListOf(MakeFile(L"plain.txt")).text);
    EXPECT_EQ(Contents(file), "abcdef");

    // The path is taken by now, so the call must fail with file_exists instead of opening or
    // emptying the file that is there.
    EXPECT_EQ(CreatePrivateFile(file.wstring(), error), -1);
    EXPECT_EQ(error, boost::system::errc::file_exists);
}

TEST_F(WindowsFileReplacementTest, AFileOpenedForUpdateKeepsItsContentAndTakesItsRoomAndLength)
{
    const fs::path file = MakeFile(L"a.txt", "the old text");
    boost::system::error_code error;
    const int descriptor = OpenFileForUpdate(file.wstring(), error);
    ASSERT_GE(descriptor, 0) << error.message();
    EXPECT_EQ(Contents(file), "the old text");
    // Reserving a mebibyte must not show in the length, which stays at the 12 bytes of "the old
    // text". A file system that cannot reserve may say so, and that is accepted.
    ReserveFileSpace(descriptor, 1 << 20, error);
    EXPECT_TRUE(!error || error == boost::system::errc::operation_not_supported) << error.message();
    EXPECT_EQ(fs::file_size(file), 12u);
    // Cutting from 12 bytes to 3 keeps the start, "the", which is read back after the close.
    SetFileLength(descriptor, 3, error);
    EXPECT_FALSE(error);
    SyncFile(descriptor, error);
    EXPECT_FALSE(error);
    CloseFile(descriptor, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Contents(file), "the");
    // Opening for update needs an existing regular file: a folder and a missing name both give -1
    // with the error set.
    for (const fs::path& item : {MakeFolder(L"folder"), Path(L"missing.txt")}) {
        EXPECT_EQ(OpenFileForUpdate(item.wstring(), error), -1) << item;
        EXPECT_TRUE(error) << item;
    }
}

TEST_F(WindowsFileReplacementTest, APrivateReplacementTakesTheOldFilesAccess)
{
    const fs::path file = MakeFile(L"a.txt", "the old text"), replacement = Path(L"new.tmp");
    // Read before the replacement, because afterwards the same path names the new file.
    const std::wstring before = AccessListOf(file).text;
    boost::system::error_code error;
    const int descriptor = CreatePrivateFile(replacement.wstring(), error);
    ASSERT_GE(descriptor, 0) << error.message();
    EXPECT_EQ(WriteFileAt(descriptor, 0, "new", 3, error), 3u);
    // Closed before the replacement, since Windows refuses to rename a file while a handle without
    // delete sharing is open on it.
    CloseFile(descriptor, error);
    EXPECT_EQ(ReplaceFileKeepingIdentity(file.wstring(), replacement.wstring()), kserr::kNoError);
    EXPECT_EQ(Contents(file), "new");
    // The replacement was created with private access, so equal text here shows that the old
    // file's list was put on it.
    EXPECT_EQ(AccessListOf(file).text, before);
}

TEST_F(WindowsFileReplacementTest, AnOutputFileIsThisUsersAloneUntilFinishedThenANewFilesAccess)
{
    const fs::path file = Path(L"entry.txt");
    short code = kserr::kNoError;
    const int descriptor = CreateOutputDescriptor(boost::filesystem::path(file.wstring()), true, code);
    ASSERT_GE(descriptor, 0) << code;
    // Looked at before anything is written or finished, while the file must still be closed to
    // other accounts.
    for (const std::wstring& account : AccessListOf(file).granted)
        EXPECT_TRUE(account == ThisUser() || (RunningUnderWine() && account == kLocalSystem)) << account;
    EXPECT_TRUE(WriteOutputDescriptor(descriptor, "data", 4));
    // Finishing needs the open descriptor, so it comes between the last write and the close. The
    // access is compared with that of a plain file only after both.
    EXPECT_TRUE(FinishOutputDescriptor(descriptor));
    EXPECT_TRUE(CloseOutputDescriptor(descriptor));
    EXPECT_EQ(AccessListOf(file).text, AccessListOf(MakeFile(L"plain.txt")).text);
    EXPECT_EQ(Contents(file), "data");
}
