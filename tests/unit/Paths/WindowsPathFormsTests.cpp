// The Windows host path texts as text work ("filewin:" texts, drive and network paths).
#include <gtest/gtest.h>

#include "KSLogger.h"
#include "KSItemTypes.h"
#include "KSWinPathRules.h"

// Checks the Windows path rules as plain functions on strings, with no disk behind them. Texts go
// to native paths and back, and where the form depends on whether the item is a folder, the caller
// says so. The last tests cover the trimming of closing backslashes and the item type derived from
// a folder's reference and path.
TEST(WindowsPathForms, TextToNative)
{
    const struct {
        const wchar_t* text;
        const wchar_t* native;
    } cases[] = {
        {L"filewin:/C:/Data/a.txt", L"C:\\Data\\a.txt"},
        {L"file:/D:/Data/Report.txt", L"D:\\Data\\Report.txt"},
        {L"filewin://server/share/a.txt", L"\\\\server\\share\\a.txt"},
        {L"filewin:/D:/", L"D:\\"},
        {L"file:sub/a.txt", L"sub\\a.txt"},
        {L"fmnet:/192.168.1.5/Sales", L"/192.168.1.5/Sales"},
    };
    for (const auto& c : cases) {
        std::wstring native;
        EXPECT_TRUE(kspaths::win::HostTextAsNativePath(native, c.text)) << LogText(c.text);
        EXPECT_EQ(native, c.native) << LogText(c.text);
    }
}

TEST(WindowsPathForms, TextsThatAreNoWindowsHostTexts)
{
    for (const wchar_t* text : {L"FILEWIN:/D:/x", L"filemac:/Macintosh HD/a.txt", L"image:/D:/a.jpg", L"C:\\Data\\a.txt",
                                L"filewin:", L"file:"}) {
        std::wstring native;
        EXPECT_FALSE(kspaths::win::HostTextAsNativePath(native, text)) << LogText(text);
        // A refused text is still copied to the output, so callers have to go by the answer and
        // not by whether the output is empty.
        EXPECT_EQ(native, text);
    }
}

TEST(WindowsPathForms, NativeToText)
{
    // The folder flag adds a closing slash only where none is there: "C:\Data" gains one, while
    // "D:\" and "D:/Data/" don't get a second.
    const struct {
        const wchar_t* path;
        bool folder;
        const wchar_t* text;
    } cases[] = {
        {L"C:\\Data\\a.txt", false, L"filewin:/C:/Data/a.txt"},
        {L"C:\\Data", true, L"filewin:/C:/Data/"},
        {L"D:\\", true, L"filewin:/D:/"},
        {L"D:/Data/", true, L"filewin:/D:/Data/"},
        {L"\\\\server\\share\\a.txt", false, L"filewin://server/share/a.txt"},
        {L"\\\\srv\\pub", true, L"filewin://srv/pub/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kspaths::win::NativePathAsHostText(c.path, c.folder), c.text) << LogText(c.path);
}

TEST(WindowsPathForms, RoundTrips)
{
    for (const wchar_t* path : {L"C:\\Data\\a.txt", L"\\\\server\\share\\a.txt", L"D:\\"}) {
        std::wstring native;
        // The flag is false even for "D:\", which keeps its slash because the path itself ends in
        // a backslash.
        ASSERT_TRUE(kspaths::win::HostTextAsNativePath(native, kspaths::win::NativePathAsHostText(path, false)));
        // Leaves "D:\" alone: without its backslash a drive's root would no longer be an absolute
        // path.
        kspaths::win::RemoveTrailingBackslash(native);
        EXPECT_EQ(native, path);
    }
}

TEST(WindowsPathForms, TrailingBackslash)
{
    // A drive's root and a lone backslash keep their last character; a network share loses its
    // closing backslash like an ordinary folder.
    const struct {
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {L"D:\\", L"D:\\"}, {L"D:\\Data\\", L"D:\\Data"}, {L"\\", L"\\"},
        {L"C:\\Data", L"C:\\Data"}, {L"\\\\server\\share\\", L"\\\\server\\share"},
    };
    for (const auto& c : cases) {
        std::wstring native = c.before;
        kspaths::win::RemoveTrailingBackslash(native);
        EXPECT_EQ(native, c.after) << LogText(c.before);
    }
}

TEST(WindowsPathForms, FolderItemTypes)
{
    // A drive's root is a volume and a server without a share is a computer. Anything deeper, the
    // share itself included, is a folder.
    const struct {
        const wchar_t* reference;
        const wchar_t* path;
        unsigned long type;
    } cases[] = {
        {L"filewin:/C:/", L"C:\\", kFMTypeVolume},
        {L"filewin:/C:/Data/", L"C:\\Data\\", kFMTypeFolder},
        {L"filewin://server/", L"\\\\server\\", kFMTypeComputer},
        {L"filewin://server/share/", L"\\\\server\\share\\", kFMTypeFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kspaths::win::FolderFMType(c.reference, c.path), c.type) << LogText(c.reference);
}
