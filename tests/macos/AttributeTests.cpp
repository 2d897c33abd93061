// Reading and setting item attributes.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "KSFileMetadata.h"
#include "KSMacAttributeRules.h"
#include "KSStandInSettings.h"
#include "KSUnprivileged.h"
#include "MacTestSupport.h"
#include "StartedPlugin.h"
#include "Platform.h"

namespace fs = std::filesystem;

// Sets and reads the attributes of real items: the hidden and read-only flags, tags, dates, the
// kind, and what network or volume an item is on. A typical test makes an item, calls a setter,
// and reads the result back through the matching getter or through the ksgnustep functions. Both
// the answer code and the out parameter are checked, since after a failure some getters reset the
// parameter and others leave it alone. Tests of refused access do their work inside
// RunUnprivileged, which hands the outcome back as one text to compare.
class AttributeTest : public MacPlatformTest {
protected:
    // Gives a new pointer for each call, so that no later step depends on what an earlier call did
    // with the one it was given.
    WStringPtr PathPtr(const fs::path& path) const { return MakeWStringPtr(Wide(path)); }

    // A wrong answer code fails the test but does not stop it. This also works for a missing item,
    // for which the getter answers 0 and read-only.
    bool ReadOnly(const fs::path& path) const
    {
        bool readOnly = false;
        EXPECT_EQ(GetFileAttributeReadOnly(PathPtr(path), readOnly), 0);
        return readOnly;
    }

    int64_t Date(const fs::path& path, const std::string& selector) const
    {
        // No test expects -1, so a getter that answers 0 without writing a date is noticed.
        int64_t seconds = -1;
        EXPECT_EQ(GetFileAttributeDataTime(PathPtr(path), MakeStringPtr(selector), seconds), 0);
        return seconds;
    }

    // Sets the modification time of an item directly, with nanoseconds.
    static void SetModified(const fs::path& path, time_t seconds, long nanoseconds)
    {
        // The first entry is the access time, which UTIME_OMIT leaves as it is. The nanoseconds
        // count forward from the seconds, also before 1970: -1 and 500000000 together mean -0.5.
        struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
};

TEST_F(AttributeTest, HiddenFlagIsSetReadAndCleared)
{
    fs::path file = MakeFile("plain.txt");
    // Starts as the opposite of what is expected, so the check fails if the getter writes nothing.
    bool hidden = true;
    EXPECT_EQ(GetFileAttributeHidden(PathPtr(file), hidden), 0);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(SetFileAttributeHidden(PathPtr(file), true), 0);
    EXPECT_EQ(GetFileAttributeHidden(PathPtr(file), hidden), 0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(SetFileAttributeHidden(PathPtr(file), false), 0);
    EXPECT_EQ(GetFileAttributeHidden(PathPtr(file), hidden), 0);
    EXPECT_FALSE(hidden);
}

TEST_F(AttributeTest, NamesBeginningWithADotAreHidden)
{
    bool hidden = false;
    // No flag is set here, so the leading dot alone has to make the item hidden.
    EXPECT_EQ(GetFileAttributeHidden(PathPtr(MakeFile(".secret")), hidden), 0);
    EXPECT_TRUE(hidden);
}

TEST_F(AttributeTest, MissingItemsAnswerItemNotFound)
{
    const fs::path missing = Path("missing.txt");
    // The starting values tell two ways of failing apart. The hidden flag and the kind are reset
    // to false and to no text, while both forms of the date getter leave the caller's value as it
    // was.
    bool hidden = true;
    EXPECT_EQ(GetFileAttributeHidden(PathPtr(missing), hidden), -53);
    EXPECT_FALSE(hidden);
    std::wstring kind = L"old";
    EXPECT_EQ(GetFileAttributeKind(PathPtr(missing), kind), -53);
    EXPECT_EQ(kind, L"");
    std::wstring text = L"untouched";
    EXPECT_EQ(GetFileAttributeDataTime(PathPtr(missing), MakeStringPtr("modified"), text), -53);
    EXPECT_EQ(text, L"untouched");
    int64_t seconds = 42;
    EXPECT_EQ(GetFileAttributeDataTime(PathPtr(missing), MakeStringPtr("created"), seconds), -53);
    EXPECT_EQ(seconds, 42);
    EXPECT_EQ(SetFileAttributeHidden(PathPtr(missing), true), -53);
    EXPECT_EQ(SetFileAttributeDataTime(PathPtr(missing), MakeStringPtr("modified"), 0), -53);
}

TEST_F(AttributeTest, ReadOnlyCoversTheWholeTreeAndIsCleared)
{
    MakeFile("tree/a.txt");
    MakeFile("tree/inner/b.txt");
    // Holds the folder itself, a file in it, a folder in it and a file one level deeper, so a
    // change that stops at the first level shows up.
    const fs::path items[] = {Path("tree"), Path("tree/a.txt"), Path("tree/inner"), Path("tree/inner/b.txt")};
    for (const fs::path& item : items)
        EXPECT_FALSE(ReadOnly(item)) << item;

    // Only the top folder is named; the other three items must follow from it.
    EXPECT_EQ(SetFileAttributeReadOnly(PathPtr(Path("tree")), true), 0);
    for (const fs::path& item : items) {
        EXPECT_TRUE(ReadOnly(item)) << item;
        // Writeable has to be the exact opposite of read-only for each item, so it starts with the
        // value that would be wrong.
        bool writeable = true;
        EXPECT_EQ(GetFileAttributeWriteable(PathPtr(item), writeable), 0);
        EXPECT_FALSE(writeable) << item;
    }

    // Clearing has to find its way through folders that are themselves read-only at this point.
    EXPECT_EQ(SetFileAttributeReadOnly(PathPtr(Path("tree")), false), 0);
    for (const fs::path& item : items)
        EXPECT_FALSE(ReadOnly(item)) << item;
}

TEST_F(AttributeTest, AReadOnlyItemRefusesChangesByItsOwner)
{
    fs::path folder = MakeFolder("owned");
    MakeFile("owned/note.txt", "before");
    GiveToUnprivilegedUser(folder);
    // The results are put into one text here and compared outside, after it is known that the run
    // took place at all.
    UnprivilegedRun run = RunUnprivileged([&] {
        short set = SetFileAttributeReadOnly(MakeWStringPtr(Wide(folder)), true);
        // Opening for output would empty the file if it were allowed, even though nothing is
        // written. The text "before" read at the end shows that this did not happen.
        std::ofstream change(folder / "note.txt");
        std::ofstream create(folder / "new.txt");
        short cleared = SetFileAttributeReadOnly(MakeWStringPtr(Wide(folder)), false);
        // The same name as in the refused attempt. That it can be made now shows that the
        // read-only state was the reason for the refusal, not the folder's ownership.
        std::ofstream after(folder / "new.txt");
        return std::to_string(set) + " " + (change ? "changed" : "kept") + " " + (create ? "created" : "refused") +
               " " + std::to_string(cleared) + " " + (after ? "created" : "refused");
    });
    ASSERT_TRUE(run.ran) << run.failure;
    // In order: the flag was set, the file was kept, the new file was refused, the flag was
    // cleared, and the new file was made.
    EXPECT_EQ(run.output, "0 kept refused 0 created");
    EXPECT_EQ(ReadText(folder / "note.txt"), "before");
}

TEST_F(AttributeTest, ReadOnlyOfNothingChangesNothing)
{
    // Unlike the hidden flag, which answers -53 for a missing item, the read-only setter answers
    // 0. The getters then treat the missing item as read-only and not writeable.
    EXPECT_EQ(SetFileAttributeReadOnly(PathPtr(Path("missing")), true), 0);
    EXPECT_TRUE(ReadOnly(Path("missing")));
    bool writeable = true;
    EXPECT_EQ(GetFileAttributeWriteable(PathPtr(Path("missing")), writeable), 0);
    EXPECT_FALSE(writeable);
}

TEST_F(AttributeTest, ATagReplacesEveryEarlierTag)
{
    fs::path file = MakeFile("tagged.txt");
    // Two tags are there beforehand, so replacing them can be told from adding a third.
    ASSERT_EQ(ksgnustep::SetTags(file.string(), {"Blue", "Green"}), 0);
    EXPECT_EQ(SetFileAttributeTag(PathPtr(file), MakeWStringPtr(L"Red")), 0);
    std::vector<std::string> tags;
    ASSERT_EQ(ksgnustep::ReadTags(file.string(), tags), 0);
    EXPECT_EQ(tags, std::vector<std::string>{"Red"});

    EXPECT_EQ(SetFileAttributeTagAdd(PathPtr(file), MakeWStringPtr(L"Gr\u00FCn")), 0);
    ASSERT_EQ(ksgnustep::ReadTags(file.string(), tags), 0);
    EXPECT_EQ(tags, std::vector<std::string>{"Gr\xC3\xBCn"});

    EXPECT_EQ(SetFileAttributeTag(PathPtr(file), MakeWStringPtr(L"")), 0);
    ASSERT_EQ(ksgnustep::ReadTags(file.string(), tags), 0);
    EXPECT_EQ(tags, std::vector<std::string>{""});
}

TEST_F(AttributeTest, SettersWriteTheirOutcomeToTheSystemLog)
{
    fs::path file = MakeFile("logged.txt");
    std::string log = CaptureOutput([&] { SetFileAttributeHidden(PathPtr(file), true); });
    EXPECT_NE(log.find("resultCode: 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Error: 0"), std::string::npos) << log;
    log = CaptureOutput([&] { SetFileAttributeHidden(PathPtr(Path("missing")), true); });
    // The log holds both numbers of a failure: the 4 of the underlying error and the -53 that the
    // caller gets. MappedFailure(true, 4) gives the same pair.
    EXPECT_NE(log.find("resultCode: 4"), std::string::npos) << log;
    EXPECT_NE(log.find("Error: -53"), std::string::npos) << log;
}

TEST_F(AttributeTest, EachDateIsSetAndReadBack)
{
    fs::path file = MakeFile("dated.txt");
    // Three different values, so that a date stored or read under the wrong selector cannot pass.
    const struct {
        const char* selector;
        int64_t seconds;
    } dates[] = {{"created", 1000000000}, {"modified", 1200000000}, {"accessed", 1400000000}};
    for (const auto& d : dates)
        EXPECT_EQ(SetFileAttributeDataTime(PathPtr(file), MakeStringPtr(d.selector), d.seconds), 0) << d.selector;
    // Reading starts only when all three dates are set, which shows that setting one does not
    // disturb another.
    for (const auto& d : dates)
        EXPECT_EQ(Date(file, d.selector), d.seconds) << d.selector;
}

TEST_F(AttributeTest, SelectorsOtherThanTheThreeWordsMeanTheCreationDate)
{
    fs::path file = MakeFile("dated.txt");
    // The creation and modification dates must differ, or the fallback to the creation date could
    // not be seen.
    ASSERT_EQ(SetFileAttributeDataTime(PathPtr(file), MakeStringPtr("created"), 1000000000), 0);
    ASSERT_EQ(SetFileAttributeDataTime(PathPtr(file), MakeStringPtr("modified"), 1200000000), 0);
    // The words are compared exactly, with upper and lower case distinct: "Modified" gives
    // 1000000000, the creation date, and not 1200000000.
    for (const char* selector : {"Modified", "", "size", "ACCESSED"})
        EXPECT_EQ(Date(file, selector), 1000000000) << selector;
    EXPECT_EQ(FileDateKindFromSelector("modified"), FileDateKind::kModified);
    EXPECT_EQ(FileDateKindFromSelector("accessed"), FileDateKind::kAccessed);
    EXPECT_EQ(FileDateKindFromSelector("Modified"), FileDateKind::kCreated);
    // a setter with such a selector sets the creation date
    ASSERT_EQ(SetFileAttributeDataTime(PathPtr(file), MakeStringPtr("Accessed"), 1100000000), 0);
    // The creation date has moved from 1000000000 to 1100000000, and the modification date has
    // stayed.
    EXPECT_EQ(Date(file, "created"), 1100000000);
    EXPECT_EQ(Date(file, "modified"), 1200000000);
}

TEST_F(AttributeTest, FractionsOfASecondAreCutTowardZero)
{
    fs::path file = MakeFile("fraction.txt");
    SetModified(file, 1500000000, 900000000);
    // 1500000000.9 is not rounded up to 1500000001.
    EXPECT_EQ(Date(file, "modified"), 1500000000);
    SetModified(file, -1, 500000000);  // half a second before 1970
    // -0.5 becomes 0. Rounding down would give -1, so dates before 1970 are what tells the two
    // apart.
    EXPECT_EQ(Date(file, "modified"), 0);
    EXPECT_EQ(WholeSeconds(-1.5), -1);
}

TEST_F(AttributeTest, KindIsTheLocalizedTypeDescription)
{
    // The items are made while the table is filled. The upper-case extension is recognised like a
    // lower-case one, and an unknown extension falls back to "Document".
    const struct {
        fs::path path;
        std::wstring kind;
    } cases[] = {
        {MakeFolder("folder"), L"Folder"},
        {MakeFile("picture.png"), L"PNG image"},
        {MakeFile("Notes.TXT"), L"Plain Text Document"},
        {MakeFile("unknown.qqq"), L"Document"},
    };
    for (const auto& c : cases) {
        std::wstring kind;
        EXPECT_EQ(GetFileAttributeKind(PathPtr(c.path), kind), 0) << c.path;
        EXPECT_EQ(kind, c.kind) << c.path;
    }
}

TEST_F(AttributeTest, NetworkMeansAUrlWithSchemeAndHost)
{
    const struct {
        std::wstring path;
        bool network;
    } cases[] = {
        {L"/Volumes/Share/file.txt", false},
        {L"smb://server/share", true},
        {L"afp://user@server/share/x", true},
        {L"file:///tmp/x", false},
        {L"/a path/with blanks", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        // Starts as the wrong answer, so each case proves that the getter wrote its result. The
        // code is 0 even for text that is no URL.
        bool network = !c.network;
        EXPECT_EQ(GetFileAttributeIsNetwork(MakeWStringPtr(c.path), network), 0);
        EXPECT_EQ(network, c.network) << LogTextOf(c.path);
    }
    std::string log = CaptureOutput([] {
        bool network = false;
        GetFileAttributeIsNetwork(MakeWStringPtr(L"smb://server/share"), network);
    });
    EXPECT_NE(log.find("scheme: smb"), std::string::npos) << log;
    EXPECT_NE(log.find("host: server"), std::string::npos) << log;
    EXPECT_NE(log.find("absoluteString: smb://server/share"), std::string::npos) << log;
}

TEST_F(AttributeTest, VolumeFileSystemIsAppended)
{
    // The text already there must survive in front of the result, so callers who want the type
    // alone have to start with an empty string.
    std::wstring type = L"x";
    EXPECT_EQ(GetFileAttributeVolumeFileSystem(PathPtr(MakeFile("on-disk.txt")), type), 0);
    EXPECT_GT(type.size(), 1u);
    EXPECT_EQ(type[0], L'x');
    EXPECT_EQ(type.find(L"unknown"), std::wstring::npos) << LogTextOf(type);

    std::wstring untouched = L"x";
    // Neither the item nor its folder exists. The answer is -66 here, not the -53 of the other
    // getters, and nothing is appended.
    EXPECT_EQ(GetFileAttributeVolumeFileSystem(PathPtr(Path("missing/x")), untouched), -66);
    EXPECT_EQ(untouched, L"x");
}

TEST_F(AttributeTest, VolumeNameIsAppended)
{
    // Kept in a variable, because the test also looks at the pointer after the call: once moved
    // in, it is empty.
    WStringPtr path = PathPtr(MakeFile("on-boot.txt"));
    std::wstring name = L"x";
    EXPECT_EQ(GetFileAttributeVolumeName(std::move(path), name), 0);
    EXPECT_EQ(name, L"xMacintosh HD");
    EXPECT_FALSE(path);
}

TEST_F(AttributeTest, VolumeNameOfAnItemOnAnotherVolume)
{
    MakeFile("Volumes/Share/docs/report.txt");
    // One line in the form of a Linux mount table: source, mount point, file system type, options
    // and two numbers. The temporary stream is closed at the end of the statement, so the table is
    // complete before the settings name it.
    std::ofstream(Path("mounts")) << "//server/share " << Path("Volumes/Share").string() << " cifs rw 0 0\n";
    Set(ksgnustep::kMountTableSetting, Path("mounts").string());
    Set(ksgnustep::kVolumesFolderSetting, Path("Volumes").string());
    WStringPtr path = PathPtr(Path("Volumes/Share/docs/report.txt"));
    std::wstring name;
    // The item lies two levels below the mount point, and the name comes from the mount point's
    // last part.
    EXPECT_EQ(GetFileAttributeVolumeName(std::move(path), name), 0);
    EXPECT_EQ(name, L"Share");
    std::wstring kind;
    // The root of a volume is told from an ordinary folder, whose kind would be "Folder".
    EXPECT_EQ(GetFileAttributeKind(PathPtr(Path("Volumes/Share")), kind), 0);
    EXPECT_EQ(kind, L"Volume");
}

TEST_F(AttributeTest, VolumeNameOfNothingIsAnIncorrectParameter)
{
    StartPluginOnce();
    WStringPtr path = PathPtr(Path("missing.txt"));
    std::wstring name = L"x";
    // A missing item counts as a wrong parameter here, -50 and not -53, and the caller's text
    // stays as it was.
    EXPECT_EQ(GetFileAttributeVolumeName(std::move(path), name), -50);
    EXPECT_EQ(name, L"x");
    EXPECT_NE(ReadLog().find("[error] - Incorrect parameter - path"), std::string::npos) << ReadLog();
}

TEST_F(AttributeTest, AFailureWithoutAnErrorIsNoSuccess)
{
    // A failure must not come out as 0, which callers take for success. A missing error and an
    // error with the code 0 therefore both give -99, as does a code without a mapping of its own,
    // such as 516.
    EXPECT_EQ(MappedFailure(false, 0), -99);
    EXPECT_EQ(MappedFailure(true, 0), -99);
    EXPECT_EQ(MappedFailure(true, 4), -53);
    EXPECT_EQ(MappedFailure(true, 513), -58);
    EXPECT_EQ(MappedFailure(true, 516), -99);
}

TEST_F(AttributeTest, PermissionFailuresOfSettersAreAccessDenied)
{
    fs::path file = MakeFile("locked.txt");
    ::chmod(file.c_str(), 0444);
    // Two setters of different kinds are tried on a file that nobody may write to. Both must give
    // the -58 that MappedFailure gives for 513.
    UnprivilegedRun run = RunUnprivileged([&] {
        return std::to_string(SetFileAttributeHidden(MakeWStringPtr(Wide(file)), true)) + " " +
               std::to_string(SetFileAttributeTag(MakeWStringPtr(Wide(file)), MakeWStringPtr(L"Red")));
    });
    ASSERT_TRUE(run.ran) << run.failure;
    EXPECT_EQ(run.output, "-58 -58");
}

// The flags and dates the stand-in keeps are read relative to an open folder as they are by path:
// by the kernel's own call where it has one, through the folder's descriptor otherwise.
TEST_F(AttributeTest, AttributesAreReadRelativeToAnOpenFolderAsByPath)
{
    const fs::path flagged = MakeFile("folder/flagged.txt");
    MakeFile("folder/plain.txt");
    ASSERT_EQ(ksgnustep::SetHidden(flagged.string(), true), 0);
    // The half second shows that this level keeps fractions, which the getters by selector cut
    // off.
    ASSERT_EQ(ksgnustep::SetItemDate(flagged.string(), ksgnustep::ItemDate::kCreation, 86400.5), 0);
    // The relative reads below all go through this descriptor, so it is closed only at the end of
    // the test.
    const int folder = ::open(Path("folder").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    using Reader = int (*)(int, const char*, const char*, std::string&);
    // Both ways of reading have to give the same answers, including the errors: ENODATA for an
    // item without the attribute, ENOENT for no item. The casts give the two functions one type
    // for the loop.
    for (Reader read : {Reader(ksgnustep::ReadAttributeAt), Reader(ksgnustep::ReadAttributeThroughDescriptor)}) {
        std::string value;
        EXPECT_EQ(read(folder, "flagged.txt", ksgnustep::kHiddenAttribute, value), 0);
        EXPECT_EQ(value, "1");
        EXPECT_EQ(read(folder, "plain.txt", ksgnustep::kHiddenAttribute, value), ENODATA);
        EXPECT_EQ(read(folder, "missing.txt", ksgnustep::kHiddenAttribute, value), ENOENT);
    }
    for (const char* name : {"flagged.txt", "plain.txt"}) {
        const std::string path = Path("folder").string() + "/" + name;
        EXPECT_EQ(ksgnustep::HiddenByNameOrFlagAt(folder, name, name), ksgnustep::HiddenByNameOrFlag(path, name)) << name;
        for (auto which : {ksgnustep::ItemDate::kCreation, ksgnustep::ItemDate::kContentModification,
                           ksgnustep::ItemDate::kContentAccess}) {
            // Two different starting values, so that two reads that write nothing cannot compare
            // as equal.
            double relative = -1, byPath = -2;
            EXPECT_EQ(ksgnustep::ReadItemDateAt(folder, name, which, relative), 0);
            EXPECT_EQ(ksgnustep::ReadItemDate(path, which, byPath), 0);
            EXPECT_EQ(relative, byPath) << name;
        }
    }
    double seconds = 0;
    EXPECT_EQ(ksgnustep::ReadItemDateAt(folder, "flagged.txt", ksgnustep::ItemDate::kCreation, seconds), 0);
    EXPECT_EQ(seconds, 86400.5);
    ::close(folder);
}
