// Host path texts of the Windows build ("filewin:" texts, drive and network paths) and native
// paths, both ways, on the system.
#include <algorithm>
#include <filesystem>

#include "Platform.h"
#include "UnitTestSupport.h"
#include "KSMediaTypes.h"
#include "KSPathConversion.h"
#include "fmx/FMXHostControl.h"

namespace fs = std::filesystem;

namespace {

// Lays out a folder DB holding the file the host reports as its current one. Relative texts in the
// tests resolve against DB, not against the test's folder itself.
class WindowsPathConversion : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        MakeFile(dir / "DB" / "Contacts.fmp12");
        MakeFile(dir / "DB" / "notes.txt");
        MakeFile(dir / "clip.mov");
        // the host names its current file in the "file:" form
        FMXHost_SetCalculation("Get(FilePath)", LogText(L"file:/" + Generic(L"DB/Contacts.fmp12")).c_str(), 0);
    }
    // An item in the test's folder with forward slashes.
    std::wstring Generic(const std::wstring& relative) const
    {
        // The forward slashes are what the host's texts use: C:\T\DB becomes C:/T/DB, and HostText
        // puts "filewin:/" before it.
        std::wstring generic = (dir / relative).wstring();
        std::replace(generic.begin(), generic.end(), L'\\', L'/');
        return generic;
    }
    std::wstring HostText(const std::wstring& relative) const { return L"filewin:/" + Generic(relative); }
};

}  // namespace

TEST_F(WindowsPathConversion, TextToNative)
{
    // the texts themselves are the forms' tables; here the operation, its relative form and its log
    std::wstring native;
    EXPECT_TRUE(GetTextAsFilePath(native, L"filewin://server/share/a.txt", 0));
    EXPECT_EQ(native, L"\\\\server\\share\\a.txt");
    // With 1 as the last argument a relative text is accepted, and it resolves to the folder of
    // the host's current file.
    EXPECT_TRUE(GetTextAsFilePath(native, L"file:notes.txt", 1));
    EXPECT_EQ(native, (dir / "DB" / "notes.txt").wstring());
    // Refused are another platform's prefix, a prefix in capitals and a plain native path.
    // GetTextAsFilePathFromPathOrRef, tested below, does take native paths.
    for (const wchar_t* text : {L"filemac:/Macintosh HD/a.txt", L"FILEWIN:/D:/x", L"C:\\Data\\a.txt"}) {
        std::wstring native;
        EXPECT_FALSE(GetTextAsFilePath(native, text, 0)) << LogText(text);
        // the log writes backslashes escaped
        std::string logged = LogText(text);
        // Doubles each backslash, so C:\Data becomes C:\\Data. The search resumes two places on,
        // behind the pair; one place on it would find the inserted backslash and never end.
        for (size_t at = logged.find('\\'); at != std::string::npos; at = logged.find('\\', at + 2))
            logged.insert(at, 1, '\\');
        EXPECT_NE(NewLog().find("Can not create native path from " + logged), std::string::npos) << logged;
    }
}

// An existing folder gains a closing slash, a bare file name is taken from the current file's
// folder, and a text already in the "filewin:" form passes unchanged.
TEST_F(WindowsPathConversion, NativeToText)
{
    const struct {
        std::wstring path;
        std::wstring text;
    } cases[] = {
        {L"C:\\Data\\a.txt", L"filewin:/C:/Data/a.txt"},
        {L"C:\\", L"filewin:/C:/"},
        {L"\\\\server\\share\\a.txt", L"filewin://server/share/a.txt"},
        {L"filewin:/D:/Data/Report.txt", L"filewin:/D:/Data/Report.txt"},
        {(dir / "DB").wstring(), HostText(L"DB") + L"/"},
        {L"notes.txt", HostText(L"DB/notes.txt")},
    };
    for (const auto& c : cases) {
        std::wstring text;
        EXPECT_TRUE(GetFilePathAsFileRef(text, c.path)) << LogText(c.path);
        EXPECT_EQ(text, c.text) << LogText(c.path);
    }
    for (const wchar_t* path : {L"", L"filemac:/Macintosh HD/a.txt", L"imagemac:/x.jpg"}) {
        // A refused path must leave the caller's string as it was, which the preset value shows.
        std::wstring text = L"unchanged";
        EXPECT_FALSE(GetFilePathAsFileRef(text, path)) << LogText(path);
        EXPECT_EQ(text, L"unchanged");
    }
}

TEST_F(WindowsPathConversion, DriveRootsKeepTheirBackslash)
{
    const struct {
        const wchar_t* input;
        const wchar_t* native;
    } cases[] = {
        {L"filewin:/C:/", L"C:\\"},
        {L"D:\\", L"D:\\"},
        {L"C:\\Data\\", L"C:\\Data"},
        {L"filewin:/C:/Data/a.txt", L"C:\\Data\\a.txt"},
        {L"filewin://server/share/a.txt", L"\\\\server\\share\\a.txt"},
    };
    for (const auto& c : cases) {
        std::wstring native;
        EXPECT_TRUE(GetTextAsFilePathFromPathOrRef(native, c.input, 0)) << LogText(c.input);
        EXPECT_EQ(native, c.native) << LogText(c.input);
    }
    std::wstring native;
    EXPECT_FALSE(GetTextAsFilePathFromPathOrRef(native, L"filemac:/Macintosh HD/a.txt", 0));
}

TEST_F(WindowsPathConversion, ItemTypes)
{
    // The last column differs from the first for the folder alone, which gets a closing backslash;
    // the volume already ends in one.
    ExpectItemTypes({
        {L"C:\\", kFMTypeVolume, L"C:\\"},
        {(dir / "DB").wstring(), kFMTypeFolder, (dir / "DB").wstring() + L"\\"},
        {(dir / "clip.mov").wstring(), kFMTypeMovie, (dir / "clip.mov").wstring()},
        {(dir / "photo.jpg").wstring(), kFMTypeImage, (dir / "photo.jpg").wstring()},
    });
}
