// Host path texts of the macOS build and native paths, both ways.
#include <filesystem>
#include <functional>
#include <vector>

#include "KSMacPathRules.h"
#include "KSMacVolumes.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#include "KSPathConversion.h"
#include "fmx/FMXHostControl.h"

namespace fs = std::filesystem;

namespace {

// Runs the macOS path conversions in both directions against items in a test folder and checks the
// exact texts, the refusals and some log lines. Each conversion is wrapped as a Conversion, which
// the table-driven ExpectConversions and ExpectRefusals call once per case. The wrappers with a
// boot volume name put that name into the build's own disk functions, so its effect can be tested
// apart from the machine. The others go through the entry points that take no such name. Relative
// paths depend on shared host state: the fixture answers Get(FilePath) with a database in DB, and
// some tests clear or replace that answer.
const std::wstring kBoot = L"Macintosh HD";

// The output comes first and the input second, as in the converters themselves, so
// GetFilePathAsFileRefFromPathOrRef can be passed without a wrapper.
typedef std::function<bool(std::wstring&, const std::wstring&)> Conversion;

struct Case {
    std::wstring input;
    std::wstring output;
};

// Every input converts, to its output.
void ExpectConversions(const std::vector<Case>& cases, const Conversion& convert)
{
    for (const Case& c : cases) {
        // A fresh output for each case, so a converter that answers true without writing can't
        // pass on the result of the case before.
        std::wstring output;
        EXPECT_TRUE(convert(output, c.input)) << LogText(c.input);
        EXPECT_EQ(output, c.output) << LogText(c.input);
    }
}

// Every input is refused, the output left as it was.
void ExpectRefusals(const std::vector<std::wstring>& inputs, const Conversion& convert)
{
    for (const std::wstring& input : inputs) {
        // The marker text shows whether a refusal wrote anything; an empty string couldn't tell
        // "cleared" from "untouched".
        std::wstring output = L"unchanged";
        EXPECT_FALSE(convert(output, input)) << LogText(input);
        EXPECT_EQ(output, L"unchanged") << LogText(input);
    }
}

// This system's disk, with the boot volume named `boot`.
std::wstring& BootName()
{
    static std::wstring name;
    return name;
}

// Takes the build's real disk functions and replaces just the boot volume's name. The replacement
// captures nothing and reads the shared BootName() when asked, so a later call of DiskOn also
// renames the boot volume of disks made earlier. TextToNative and NativeToText therefore make a
// new disk for each conversion and don't keep one.
KSPathDisk DiskOn(const std::wstring& boot)
{
    BootName() = boot;
    KSPathDisk disk = PathDisk();
    disk.bootVolumeName = [] { return BootName(); };
    return disk;
}

bool TextToNative(std::wstring& native, const std::wstring& text, unsigned flags, const std::wstring& boot)
{
    return TextAsFilePath(KSPathStyle::mac, DiskOn(boot), native, text, flags);
}

bool NativeToText(std::wstring& text, const std::wstring& path, const std::wstring& boot)
{
    return FilePathAsFileRef(KSPathStyle::mac, DiskOn(boot), text, path);
}

// The name is captured by value because the returned Conversion may outlive the string it was made
// from.
Conversion TextToNativeOn(const std::wstring& boot)
{
    return [boot](std::wstring& native, const std::wstring& text) { return TextToNative(native, text, 0, boot); };
}

Conversion NativeToTextOn(const std::wstring& boot)
{
    return [boot](std::wstring& text, const std::wstring& path) { return NativeToText(text, path, boot); };
}

// Sets the third argument to 0 so that the function fits Conversion. No boot volume name can be
// given here; the build supplies it.
bool PathOrReferenceToNative(std::wstring& native, const std::wstring& text)
{
    return GetTextAsFilePathFromPathOrRef(native, text, 0);
}

// Lays out the items the expected values rest on. "notes.txt" is in DB and not beside "a.txt", so
// a relative path shows which folder it was resolved against. Names such as "missing.txt" and
// "new.txt" must stay uncreated, as tests use them for items that don't exist.
class PathConversion : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        MakeFile(dir / "a.txt");
        fs::create_directories(dir / "Folder");
        // Nothing else here creates DB, so MakeFile has to make the parent folder along with the
        // file.
        MakeFile(dir / "DB" / "Contacts.fmp12");
        MakeFile(dir / "DB" / "notes.txt");
        // the host names the current file on the boot volume
        FMXHost_SetCalculation("Get(FilePath)", ("file:/Macintosh HD" + (dir / "DB" / "Contacts.fmp12").string()).c_str(), 0);
    }

    // The relative part isn't normalised: Native("Folder/") keeps its slash and
    // Native("Folder/../a.txt") its dots, and the tests use both as inputs.
    std::wstring Native(const std::string& relative = "") const { return utf8_to_wstring((dir / relative).string()); }
    // `native` must begin with a slash, which then separates it from the volume: "/tmp/a" becomes
    // "/Macintosh HD/tmp/a".
    std::wstring OnBoot(const std::wstring& native) const { return L"/" + kBoot + native; }
};

}  // namespace

// The kind is what stands before the colon, and it counts only if it is a known kind in exact
// case. The two texts with a NUL are built with their length of 8, as a plain literal would end at
// the NUL. Inside the kind the NUL spoils it; after the colon it does no harm.
TEST_F(PathConversion, HostPathKinds)
{
    const struct {
        std::wstring text;
        bool answer;
        const wchar_t* kind;
    } cases[] = {
        {L"file:", true, L"file"},
        {L"filemac:/Macintosh HD/a", true, L"filemac"},
        {L"filewin:/C:/a", true, L"filewin"},
        {L"image:/a.jpg", true, L"image"},
        {L"imagemac:/a.jpg", true, L"imagemac"},
        {L"imagewin:/a.jpg", true, L"imagewin"},
        {L"movie:/a.mov", true, L"movie"},
        {L"moviemac:/a.mov", true, L"moviemac"},
        {L"moviewin:/a.mov", true, L"moviewin"},
        {L"fmnet:/host/a", true, L"fmnet"},
        {L"filemacx:/a", false, L"-"},
        {L"FILEMAC:/Macintosh HD/a", false, L"-"},
        {L"/Users/a", false, L"-"},
        {std::wstring(L"fil\0e:/a", 8), false, L"-"},
        {std::wstring(L"file:\0/a", 8), true, L"file"},
    };
    for (const auto& c : cases) {
        // Where the answer is false the table expects this "-" back, so a refused text must not
        // touch the output.
        std::wstring kind = L"-";
        EXPECT_EQ(GetFMPathType(c.text, kind), c.answer) << LogText(c.text);
        EXPECT_EQ(kind, c.kind) << LogText(c.text);
    }
    // Takes the bare kind without its colon. Kinds with no platform ending and those ending in
    // "mac" belong to this build, those ending in "win" do not.
    for (const wchar_t* kind : {L"file", L"filemac", L"image", L"moviemac", L"fmnet"})
        EXPECT_TRUE(CheckPrefixForTargetPlatform(kind)) << LogText(kind);
    for (const wchar_t* kind : {L"filewin", L"imagewin", L"moviewin"})
        EXPECT_FALSE(CheckPrefixForTargetPlatform(kind)) << LogText(kind);
}

TEST_F(PathConversion, TextToNative)
{
    // The answer follows the item found on disk more than the spelling of the text. An existing
    // folder ends in a slash whether or not the text did, and "Folder/../a.txt" comes out as
    // a.txt. The boot volume alone gives "/" with or without a closing slash, and an "fmnet:" text
    // merely loses its kind.
    ExpectConversions({
        {L"filemac:" + OnBoot(Native("a.txt")), Native("a.txt")},
        {L"file:" + OnBoot(Native("Folder")), Native("Folder") + L"/"},
        {L"filemac:" + OnBoot(Native("Folder/")), Native("Folder") + L"/"},
        {L"filemac:" + OnBoot(Native("Folder/../a.txt")), Native("a.txt")},
        {L"filemac:" + Native("a.txt"), Native("a.txt")},  // a first component at the root is no volume
        {L"filemac:/Macintosh HD/", L"/"},
        {L"filemac:/Macintosh HD", L"/"},
        {L"filemac:/", L"/"},
        {L"fmnet:/192.168.0.5/Sales.fmp12", L"/192.168.0.5/Sales.fmp12"},
    }, TextToNativeOn(kBoot));
}

TEST_F(PathConversion, ItemsThatDoNotExistYetKeepTheirPlace)
{
    // Without an item to resolve, the path is built from the text, so a closing slash is there
    // only if the text had one. The log line checked below needs a machine on which
    // /Volumes/Data/Plans/p.txt doesn't exist.
    ExpectConversions({
        // the boot volume's items are found from the root
        {L"filemac:" + OnBoot(Native("new.txt")), Native("new.txt")},
        {L"filemac:" + OnBoot(Native("New Folder/Deeper/")), Native("New Folder/Deeper/")},
        // another volume keeps its name; so does one whose name merely begins with the boot volume's
        {L"filemac:/Data/Plans/p.txt", L"/Volumes/Data/Plans/p.txt"},
        {L"filemac:/Macintosh HD2/x.txt", L"/Volumes/Macintosh HD2/x.txt"},
        // a folder at the root keeps its place
        {L"file:" + Native("missing/new.txt"), Native("missing/new.txt")},
    }, TextToNativeOn(kBoot));
    // the log writes quotes escaped
    EXPECT_NE(NewLog().find("Seems \\'/Volumes/Data/Plans/p.txt\\' item realy does not exists. Resolved links "
                                   "with error message \\'No such file or directory\\'"),
              std::string::npos);
}

TEST_F(PathConversion, TextsThisBuildDoesNotRead)
{
    // Refused for different reasons: no kind at all, the other platform's kind, a kind that isn't
    // a file, upper case, and a kind with nothing after its colon.
    const std::vector<std::wstring> texts = {L"/Users/Shared/a.txt", L"filewin:/C:/a.txt", L"image:/Macintosh HD/x.jpg",
                                             L"FILEMAC:/Macintosh HD/a", L"filemac:", L"file:"};
    for (const std::wstring& text : texts) {
        std::wstring native;
        EXPECT_FALSE(TextToNative(native, text, 0, kBoot)) << LogText(text);
        EXPECT_NE(NewLog().find("Can not create native path from " + LogText(text)), std::string::npos);
    }
    // ExpectRefusals fits the empty text alone: after the other refusals the output isn't
    // "unchanged" but a copy of the input, as the table in PathStyles shows.
    ExpectRefusals({L""}, TextToNativeOn(kBoot));
}

// With 1 as the flags a "file:" text without a leading slash is taken from the database's folder,
// so "notes.txt" becomes DB/notes.txt. An absolute text is not moved there. `native` is used twice
// on purpose: the second conversion has to replace the first result.
TEST_F(PathConversion, RelativeFileTexts)
{
    std::wstring native;
    EXPECT_TRUE(TextToNative(native, L"file:notes.txt", 1, kBoot));
    EXPECT_EQ(native, Native("DB/notes.txt"));
    EXPECT_TRUE(TextToNative(native, L"file:" + Native("a.txt"), 1, kBoot));
    EXPECT_EQ(native, Native("a.txt"));
}

TEST_F(PathConversion, NativeToText)
{
    // A path under /Volumes loses that part and its next component becomes the volume; other
    // absolute paths get the boot volume's name in front. Host texts are accepted too and leave as
    // "filemac:", whatever their kind was. A relative path goes to the database's folder only if
    // the item is there: "notes.txt" becomes DB/notes.txt, but "missing.txt" ends up directly
    // under the boot volume.
    ExpectConversions({
        {Native("a.txt"), L"filemac:" + OnBoot(Native("a.txt"))},
        {Native("Folder"), L"filemac:" + OnBoot(Native("Folder/"))},
        {Native("Folder/"), L"filemac:" + OnBoot(Native("Folder/"))},
        {L"/", L"filemac:/Macintosh HD/"},
        {L"/Volumes/Macintosh HD/Users/x.txt", L"filemac:/Macintosh HD/Users/x.txt"},
        {L"/Volumes/Macintosh HD", L"filemac:/Macintosh HD"},
        // every volume keeps its name
        {L"/Volumes/Data/Plans/p.txt", L"filemac:/Data/Plans/p.txt"},
        {L"/Volumes/Macintosh HD2/x", L"filemac:/Macintosh HD2/x"},
        {L"/Volumes", L"filemac:/Macintosh HD/Volumes"},
        {L"filemac:/Data/Plans/p.txt", L"filemac:/Data/Plans/p.txt"},
        {L"file:/Data/Plans/p.txt", L"filemac:/Data/Plans/p.txt"},
        {L"/Macintosh HD2/x", L"filemac:/Macintosh HD/Macintosh HD2/x"},
        {L"file:/Macintosh HD/a.txt", L"filemac:/Macintosh HD/a.txt"},
        {L"image:/Macintosh HD/x.jpg", L"filemac:/Macintosh HD/x.jpg"},
        {L"notes.txt", L"filemac:" + OnBoot(Native("DB/notes.txt"))},
        {L"../a.txt", L"filemac:" + OnBoot(Native("a.txt"))},
        {L"missing.txt", L"filemac:/Macintosh HD/missing.txt"},
    }, NativeToTextOn(kBoot));
    EXPECT_NE(NewLog().find("Seemsmissing.txt item realy does not exists. Resolved links with error message "
                                   "\\'No such file or directory\\'"),
              std::string::npos);
}

TEST_F(PathConversion, OtherVolumesRoundTrip)
{
    // The middle step adds /Volumes and the way back removes it: "filemac:/Data/" has to return
    // with its slash, and "Macintosh HD2" must not be cut down to the boot volume.
    for (const wchar_t* text : {L"filemac:/Data/Plans/p.txt", L"filemac:/Data/", L"filemac:/Macintosh HD2/x.txt"}) {
        std::wstring native, back;
        // An assertion, because converting back makes no sense once the first step has failed.
        ASSERT_TRUE(TextToNative(native, text, 0, kBoot)) << LogText(text);
        ASSERT_TRUE(NativeToText(back, native, kBoot)) << LogText(native);
        EXPECT_EQ(back, text) << LogText(native);
    }
}

TEST_F(PathConversion, TheBootVolumeNameIsAnInput)
{
    std::wstring text, native;
    EXPECT_TRUE(NativeToText(text, Native("a.txt"), L"Boot Disk"));
    EXPECT_EQ(text, L"filemac:/Boot Disk" + Native("a.txt"));
    EXPECT_TRUE(TextToNative(native, text, 0, L"Boot Disk"));
    EXPECT_EQ(native, Native("a.txt"));
    // With another boot volume, "Macintosh HD" is a volume like any other and is looked for under
    // /Volumes instead of at the root.
    EXPECT_TRUE(TextToNative(native, L"filemac:/Macintosh HD/Users/x", 0, L"Boot Disk"));
    EXPECT_EQ(native, L"/Volumes/Macintosh HD/Users/x");
}

TEST_F(PathConversion, NativeToTextRefusals)
{
    // A bare "filemac:" is refused although its kind is right, since no path follows it.
    ExpectRefusals({L"", L"filewin:/C:/a.txt", L"imagewin:/C:/x.jpg", L"filemac:"}, NativeToTextOn(kBoot));
}

TEST_F(PathConversion, RoundTrips)
{
    // The folder's name has accented letters and a character that takes four bytes in UTF-8, so
    // the conversions between wide and UTF-8 text are tested as well.
    MakeFile(dir / u8"Été 😀" / "x.txt");
    for (const char* item : {"a.txt", "Folder", "DB/notes.txt", u8"Été 😀", u8"Été 😀/x.txt"}) {
        std::wstring text, native;
        ASSERT_TRUE(NativeToText(text, Native(item), kBoot)) << item;
        // This function and not TextToNative, because it drops a folder's closing slash: "Folder"
        // becomes a text ending in "Folder/" and must come back as "Folder".
        ASSERT_TRUE(GetTextAsFilePathFromPathOrRef(native, text, 0)) << item;
        EXPECT_EQ(native, Native(item)) << item;
    }
}

TEST_F(PathConversion, PathOrReferenceToNative)
{
    // Accepts host texts and native paths alike and returns folders without a closing slash,
    // except for the root. A text that isn't a host text is read as a native path, which is why
    // "FILEMAC:/..." becomes a relative path below DB. The "image:" text comes back unchanged.
    ExpectConversions({
        {L"filemac:" + OnBoot(Native("Folder")), Native("Folder")},
        {Native("Folder/"), Native("Folder")},
        {Native("a.txt"), Native("a.txt")},
        {L"/", L"/"},
        {L"filemac:/Macintosh HD/", L"/"},
        {L"image:/Macintosh HD/x.jpg", L"image:/Macintosh HD/x.jpg"},
        // relative native paths name items in the database's folder, whether they exist or not
        {L"FILEMAC:/Macintosh HD/a.txt", Native("DB/FILEMAC:/Macintosh HD/a.txt")},
        {L"docs/a.txt", Native("DB/docs/a.txt")},
        {L"notes.txt", Native("DB/notes.txt")},
        {L"../a.txt", Native("a.txt")},
        {L"new/", Native("DB/new")},
        {L"fmnet:/192.168.0.5/Sales.fmp12", L"/192.168.0.5/Sales.fmp12"},
    }, PathOrReferenceToNative);
    // A native path is tried as a host text first, so this line is logged even though the
    // conversion succeeds.
    EXPECT_NE(NewLog().find("Can not create native path from " + LogText(Native("a.txt"))), std::string::npos);
    ExpectRefusals({L"", L"filewin:/C:/a.txt", L"imagewin:/C:/x.jpg"}, PathOrReferenceToNative);
}

TEST_F(PathConversion, RelativePathsWithoutADatabaseFolderDoNotConvert)
{
    const std::vector<std::wstring> relative = {L"notes.txt", L"docs/a.txt", L"../a.txt"};
    // Two ways to have no local folder: the host gives no answer at all, or the database is open
    // from another machine.
    for (const char* answer : {"", "fmnet:/192.168.0.5/Sales.fmp12"}) {
        // Removes the answer given in SetUp; without this the first round would still find DB.
        FMXHost_ClearCalculations();
        if (*answer)
            FMXHost_SetCalculation("Get(FilePath)", answer, 0);
        ExpectRefusals(relative, PathOrReferenceToNative);
        ExpectRefusals(relative, GetFilePathAsFileRefFromPathOrRef);
        // absolute paths and host path texts as ever
        ExpectConversions({{Native("a.txt"), Native("a.txt")}, {L"filemac:" + OnBoot(Native("a.txt")), Native("a.txt")}},
                          PathOrReferenceToNative);
    }
}

TEST_F(PathConversion, PathOrReferenceToText)
{
    // Unlike the plain native-to-text conversion, this one puts "new.txt" into the database's
    // folder although no such item exists. The "fmnet:" text loses its kind, and the rest is
    // treated as a path on the boot volume.
    ExpectConversions({
        {Native("Folder"), L"filemac:" + OnBoot(Native("Folder/"))},
        {L"image:/Macintosh HD/x.jpg", L"filemac:/Macintosh HD/x.jpg"},
        {L"file:/Macintosh HD/a.txt", L"filemac:/Macintosh HD/a.txt"},
        {L"fmnet:/192.168.0.5/Sales.fmp12", L"filemac:/Macintosh HD/192.168.0.5/Sales.fmp12"},
        {L"notes.txt", L"filemac:" + OnBoot(Native("DB/notes.txt"))},
        {L"new.txt", L"filemac:" + OnBoot(Native("DB/new.txt"))},
    }, GetFilePathAsFileRefFromPathOrRef);
    ExpectRefusals({L"", L"filewin:/C:/a.txt", L"imagewin:/C:/x.jpg"}, GetFilePathAsFileRefFromPathOrRef);
}

TEST_F(PathConversion, TextsWithALoneSurrogateAreNoPaths)
{
    // a host text may hold half a surrogate pair, which no UTF-8 path can; dropped, "filemac:/Macintosh HD/"
    // and half a pair named the root folder
    const std::wstring half(1, static_cast<wchar_t>(0xDA6C));
    // The half pair stands inside a name, straight after the kind, at the end of an existing
    // file's path and alone below the root. In each place, dropping it would leave a text that
    // looks usable.
    const std::vector<std::wstring> texts = {L"notes" + half + L".txt", L"file:" + half, Native("a.txt") + half,
                                             L"filemac:/Macintosh HD/" + half};
    ExpectRefusals(texts, PathOrReferenceToNative);
    ExpectRefusals(texts, GetFilePathAsFileRefFromPathOrRef);
    for (const std::wstring& text : texts)
        EXPECT_FALSE(IsRelativeNativePath(text)) << LogText(text);
}

TEST_F(PathConversion, NamesTooLongForTheSystemStillConvert)
{
    // the system refuses to look at a name of more than 255 bytes; such an item is no folder
    const std::wstring path = Native(std::string(300, 'n') + ".txt");
    // The name has 304 bytes. The failed look at the disk must count as "not a folder" and not as
    // a failed conversion, so the text comes out with no closing slash.
    ExpectConversions({{path, L"filemac:" + OnBoot(path)}},
                      [](std::wstring& text, const std::wstring& native) { return GetFilePathAsFileRef(text, native); });
    ExpectConversions({{path, L"filemac:" + OnBoot(path)}}, GetFilePathAsFileRefFromPathOrRef);
}

TEST_F(PathConversion, MakeAbsolute)
{
    namespace bfs = boost::filesystem;
    // The link shows the difference between the two kinds of input: an absolute path is returned
    // as given, while a relative one is resolved, so "../Link" ends at Folder.
    fs::create_symlink(dir / "Folder", dir / "Link");
    EXPECT_EQ(makeAbsolute(bfs::path(Native("Link"))).wstring(), Native("Link"));  // links not resolved
    EXPECT_EQ(makeAbsolute(bfs::path("/nowhere/x")).wstring(), L"/nowhere/x");
    EXPECT_EQ(makeAbsolute(bfs::path("notes.txt")).wstring(), Native("DB/notes.txt"));
    EXPECT_EQ(makeAbsolute(bfs::path("../Link")).wstring(), Native("Folder"));
    // A relative path with no item in the database's folder stays relative and is not joined to
    // that folder.
    EXPECT_EQ(makeAbsolute(bfs::path("missing.txt")).wstring(), L"missing.txt");

    // A database path of the other platform yields no folder here, so even "notes.txt", which
    // exists in DB, comes back unchanged.
    FMXHost_SetCalculation("Get(FilePath)", "filewin:/C:/DB/Contacts.fmp12", 0);
    EXPECT_EQ(makeAbsolute(bfs::path("notes.txt")).wstring(), L"notes.txt");
    FMXHost_ClearCalculations();
    EXPECT_EQ(makeAbsolute(bfs::path("notes.txt")).wstring(), L"notes.txt");
    EXPECT_NE(NewLog().find("Unable to evaluate the code: Get(FilePath)"), std::string::npos);
}

TEST_F(PathConversion, ThroughTheBuildsBootVolume)
{
    // Uses the name the build itself reports, so the test holds whatever the machine's disk is
    // called.
    std::wstring text, native;
    EXPECT_TRUE(GetFilePathAsFileRef(text, L"/"));
    EXPECT_EQ(text, L"filemac:/" + GetHDNameW() + L"/");
    EXPECT_TRUE(GetTextAsFilePath(native, L"filemac:/" + GetHDNameW() + Native("a.txt"), 0));
    EXPECT_EQ(native, Native("a.txt"));
}
