// The Windows forms of the attribute operations: the bits, kind, writeability, network test and
// volume names.
#include "WindowsTestFolder.h"

#include <shellapi.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

struct Bits {
    bool readOnly, hidden, archive;
};

// Reads through the plug-in's own getters and expects each to answer 0, so it suits only items
// that exist.
Bits ReadBits(const fs::path& path)
{
    Bits bits = {};
    EXPECT_EQ(GetFileAttributeReadOnly(MakeWStringPtr(path.wstring()), bits.readOnly), 0);
    EXPECT_EQ(GetFileAttributeHidden(MakeWStringPtr(path.wstring()), bits.hidden), 0);
    EXPECT_EQ(GetFileAttributeArchive(MakeWStringPtr(path.wstring()), bits.archive), 0);
    return bits;
}

size_t EntriesIn(const fs::path& folder)
{
    // Counts direct entries only, not those of subfolders; the default-made iterator marks the
    // end.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size passed in counts the closing null as well, so it is the whole buffer and not the
    // longest name.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(name, &size);
    return name;
}

}  // namespace

class WindowsAttributeTest : public WindowsFolderTest {};

TEST_F(WindowsAttributeTest, SettingOneBitKeepsTheOthers)
{
    fs::path file = MakeFile(L"a.txt");
    // Clears the bits that a new file may start with, such as archive, so the test begins with
    // none.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(ReadBits(file).readOnly);
    EXPECT_FALSE(ReadBits(file).hidden);

    EXPECT_EQ(SetFileAttributeReadOnly(P(file), true), 0);
    EXPECT_EQ(SetFileAttributeHidden(P(file), true), 0);
    Bits bits = ReadBits(file);
    EXPECT_TRUE(bits.readOnly);
    EXPECT_TRUE(bits.hidden);

    EXPECT_EQ(SetFileAttributeArchive(P(file), true), 0);
    EXPECT_TRUE(ReadBits(file).archive);
    EXPECT_TRUE(ReadBits(file).readOnly);
    // Cleared while the other two bits are set, which is what shows that clearing keeps them.
    EXPECT_EQ(SetFileAttributeArchive(P(file), false), 0);
    EXPECT_TRUE(ReadBits(file).hidden);
    EXPECT_TRUE(ReadBits(file).readOnly);
    if (!RunningUnderWine()) {  // wine gives every file the archive bit
        EXPECT_FALSE(ReadBits(file).archive);
    }

    EXPECT_EQ(SetFileAttributeReadOnly(P(file), false), 0);
    bits = ReadBits(file);
    EXPECT_FALSE(bits.readOnly);
    EXPECT_TRUE(bits.hidden);

    EXPECT_EQ(SetFileAttributeHidden(P(file), false), 0);
    bits = ReadBits(file);
    EXPECT_FALSE(bits.readOnly);
    EXPECT_FALSE(bits.hidden);
    // The raw attributes are checked as well, so a getter and a setter cannot pass by agreeing on
    // the wrong bit.
    EXPECT_EQ(AttributesOf(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST_F(WindowsAttributeTest, ClearingTheLastBitLeavesNone)
{
    if (RunningUnderWine())
        GTEST_SKIP() << "wine gives every file the archive bit";
    fs::path file = MakeFile(L"a.txt");
    // Archive is the only bit here, so clearing it leaves nothing. Windows shows that state as
    // FILE_ATTRIBUTE_NORMAL, a value that is valid only on its own.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(SetFileAttributeArchive(P(file), false), 0);
    EXPECT_EQ(AttributesOf(file), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

TEST_F(WindowsAttributeTest, FoldersKeepTheirOtherBitsToo)
{
    // wine keeps neither read-only nor archive on a folder: the system bit stands in for them
    fs::path inner = MakeFolder(L"folder");
    SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(SetFileAttributeHidden(P(inner), true), 0);
    EXPECT_EQ(SetFileAttributeReadOnly(P(inner), true), 0);
    EXPECT_TRUE(ReadBits(inner).hidden);
    EXPECT_TRUE(AttributesOf(inner) & FILE_ATTRIBUTE_SYSTEM);
    EXPECT_TRUE(AttributesOf(inner) & FILE_ATTRIBUTE_DIRECTORY);
    if (!RunningUnderWine()) {
        EXPECT_TRUE(ReadBits(inner).readOnly);
    }
    EXPECT_EQ(SetFileAttributeHidden(P(inner), false), 0);
    EXPECT_FALSE(ReadBits(inner).hidden);
    EXPECT_TRUE(AttributesOf(inner) & FILE_ATTRIBUTE_SYSTEM);
    if (!RunningUnderWine()) {
        EXPECT_TRUE(ReadBits(inner).readOnly);
    }
}

TEST_F(WindowsAttributeTest, BitsOfMissingItemsAnswerUnknownError)
{
    // Starts true, so a getter that writes false before failing is noticed below.
    bool flag = true;
    fs::path missing = Path(L"missing.txt");
    EXPECT_EQ(GetFileAttributeReadOnly(P(missing), flag), -99);
    EXPECT_EQ(GetFileAttributeHidden(P(missing), flag), -99);
    EXPECT_EQ(GetFileAttributeArchive(P(missing), flag), -99);
    EXPECT_TRUE(flag);
    EXPECT_EQ(SetFileAttributeReadOnly(P(missing), true), -99);
    EXPECT_EQ(SetFileAttributeHidden(P(missing), true), -99);
    EXPECT_EQ(SetFileAttributeArchive(P(missing), false), -99);
    // The setters must not create the item they could not find.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(WindowsAttributeTest, BitsOfItemsDeeperThanMaxPath)
{
    // The test does not make leaf.txt itself: it relies on MakeDeepTree to leave one there, or the
    // setters could not answer 0.
    fs::path file = MakeDeepTree(Path(L"deep"), 300) / L"leaf.txt";
    EXPECT_EQ(SetFileAttributeHidden(P(file), true), 0);
    EXPECT_EQ(SetFileAttributeReadOnly(P(file), true), 0);
    Bits bits = ReadBits(file);
    EXPECT_TRUE(bits.hidden);
    EXPECT_TRUE(bits.readOnly);
    bool writeable = true;
    EXPECT_EQ(GetFileAttributeWriteable(P(file), writeable), 0);
    EXPECT_FALSE(writeable);
}

TEST_F(WindowsAttributeTest, WriteabilityMakesNothing)
{
    bool writeable = true;
    fs::path missing = Path(L"missing.txt");
    // A missing item is an answer here and not an error: the call returns 0 and sets the flag to
    // false, where the bit getters answer -99.
    EXPECT_EQ(GetFileAttributeWriteable(P(missing), writeable), 0);
    EXPECT_FALSE(writeable);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(GetFileAttributeWriteable(P(Path(L"no\\such\\folder\\file.txt")), writeable), 0);
    EXPECT_FALSE(writeable);

    fs::path file = MakeFile(L"a.txt", "keep");
    EXPECT_EQ(GetFileAttributeWriteable(P(file), writeable), 0);
    EXPECT_TRUE(writeable);
    // Four bytes are the "keep" written above, so testing for writing must neither empty the file
    // nor add to it.
    EXPECT_EQ(fs::file_size(file), 4u);

    fs::path locked = MakeFile(L"locked.txt");
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributeWriteable(P(locked), writeable), 0);
    EXPECT_FALSE(writeable);

    fs::path inner = MakeFolder(L"folder");
    MakeFile(L"folder\\kept.txt");
    writeable = false;
    EXPECT_EQ(GetFileAttributeWriteable(P(inner), writeable), 0);
    EXPECT_TRUE(writeable);
    EXPECT_EQ(EntriesIn(inner), 1u);  // no probe file left behind
}

TEST_F(WindowsAttributeTest, KindIsTheShellsTypeName)
{
    // The marker is five characters long, hence the cuts at 5: a kind X gives "kept:X", and
    // substr(5) is X alone, ready to compare with the folder's kind.
    std::wstring fileKind = L"kept:", folderKind;
    EXPECT_EQ(GetFileAttributeKind(P(MakeFile(L"a.txt")), fileKind), 0);
    EXPECT_GT(fileKind.size(), 5u);
    EXPECT_EQ(fileKind.substr(0, 5), L"kept:");  // appended
    EXPECT_EQ(GetFileAttributeKind(P(MakeFolder(L"folder")), folderKind), 0);
    EXPECT_FALSE(folderKind.empty());
    EXPECT_NE(folderKind, fileKind.substr(5));

    // an item deeper than MAX_PATH has the kind of its name and attributes
    std::wstring deepKind;
    fs::path deep = MakeDeepTree(Path(L"deep"), 300);
    std::wstring deepFile = (deep / L"b.txt").wstring();
    // The path is too long for a plain Win32 call, so the file is made through its Extended form.
    // The handle shares nothing and is closed at once, or later opens for reading or writing would
    // be refused.
    HANDLE handle = CreateFileW(Extended(deepFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(handle);
    EXPECT_EQ(GetFileAttributeKind(MakeWStringPtr(deepFile), deepKind), 0);
    SHFILEINFOW byName = {};
    // SHGFI_USEFILEATTRIBUTES makes the shell go by the name and the given attributes without
    // looking at the disk, so no b.txt need exist here. The result is the kind expected for the
    // deep file.
    SHGetFileInfoW(L"b.txt", FILE_ATTRIBUTE_ARCHIVE, &byName, sizeof(byName), SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    EXPECT_EQ(deepKind, byName.szTypeName);
    EXPECT_FALSE(deepKind.empty());
    std::wstring deepFolderKind;
    EXPECT_EQ(GetFileAttributeKind(P(deep), deepFolderKind), 0);
    // Depth must not change a folder's kind, so the deep one matches the shallow one read earlier.
    EXPECT_EQ(deepFolderKind, folderKind);
}

TEST_F(WindowsAttributeTest, MissingItemsHaveNoKind)
{
    std::wstring kind = L"kept";
    // Missing items answer -53 here, unlike the -99 of the bit getters, and the text keeps what it
    // held.
    EXPECT_EQ(GetFileAttributeKind(P(Path(L"missing.txt")), kind), -53);
    EXPECT_EQ(kind, L"kept");
    fs::path deep = MakeDeepTree(Path(L"deep"), 300);
    EXPECT_EQ(GetFileAttributeKind(P(deep / L"missing.txt"), kind), -53);
    EXPECT_EQ(kind, L"kept");
}

TEST_F(WindowsAttributeTest, NetworkIsAnotherComputer)
{
    bool network = true;
    EXPECT_EQ(GetFileAttributeIsNetwork(P(MakeFile(L"a.txt")), network), 0);
    EXPECT_FALSE(network);

    std::wstring self = ComputerName();
    std::wstring lower = self, upper = self;
    // Computer names are compared without regard to case, so both spellings are tried; a name with
    // letters differs from at least one of them.
    std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    // The name starting with "another-server-" ends in this computer's own name, so a match on
    // part of the server name would wrongly call it local. The bare server form, without a share,
    // must be recognised too.
    const struct {
        std::wstring path;
        bool network;
    } cases[] = {
        {L"\\\\" + lower + L"\\share\\a.txt", false},
        {L"\\\\" + upper + L"\\share", false},
        {L"\\\\" + self, false},
        {L"\\\\another-server-" + self + L"\\share\\a.txt", true},
        {L"\\\\other\\share", true},
    };
    for (const auto& c : cases) {
        // Set to the opposite of the expected answer, so a call that leaves the flag alone fails
        // the case.
        network = !c.network;
        EXPECT_EQ(GetFileAttributeIsNetwork(MakeWStringPtr(c.path), network), 0);
        EXPECT_EQ(network, c.network) << std::string(c.path.begin(), c.path.end());
    }
}

TEST_F(WindowsAttributeTest, VolumeNamesOfTheVolumeThatHoldsTheItem)
{
    std::wstring fileSystem = L"old", label = L"old";
    EXPECT_EQ(GetFileAttributeVolumeFileSystem(MakeWStringPtr(L"C:\\"), fileSystem), 0);
    EXPECT_FALSE(fileSystem.empty());
    EXPECT_EQ(fileSystem.find(L"old"), std::wstring::npos);  // assigned
    EXPECT_EQ(GetFileAttributeVolumeName(MakeWStringPtr(L"C:\\"), label), 0);
    // A volume may have no label, so an empty one passes; only the marker must be gone.
    EXPECT_NE(label, L"old");

    // any item answers for its volume, also one deeper than MAX_PATH
    fs::path deep = MakeDeepTree(Path(L"deep"), 300) / L"leaf.txt";
    for (const fs::path& item : {MakeFile(L"a.txt"), folder, deep}) {
        // The label starts as "x" so that a volume without one must empty it: the expected label
        // is then "".
        std::wstring itemFileSystem, itemLabel = L"x";
        EXPECT_EQ(GetFileAttributeVolumeFileSystem(P(item), itemFileSystem), 0);
        EXPECT_EQ(itemFileSystem, fileSystem);
        EXPECT_EQ(GetFileAttributeVolumeName(P(item), itemLabel), 0);
        EXPECT_EQ(itemLabel, label);
    }

    // The two calls differ on failure: the volume name keeps the caller's text, while the file
    // system text is emptied.
    std::wstring untouched = L"kept", emptied = L"x";
    EXPECT_NE(GetFileAttributeVolumeName(MakeWStringPtr(L"Q:\\nowhere"), untouched), 0);
    EXPECT_EQ(untouched, L"kept");
    EXPECT_NE(GetFileAttributeVolumeFileSystem(MakeWStringPtr(L"Q:\\nowhere"), emptied), 0);
    EXPECT_EQ(emptied, L"");
}
