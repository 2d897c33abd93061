// Both forms of host path texts ("filemac:" and "filewin:") over scripted disk answers, in either
// build: the rules are text work; only what the disk answers comes from outside.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KSLogger.h"
#include "KSPathConversion.h"

namespace {

// What the scripted disk holds, and the questions it was asked.
struct DiskScript {
    // First components with their leading slash, such as "/Users". A component missing here is
    // taken for a volume name.
    std::set<std::wstring> atRoot;
    std::map<std::wstring, std::wstring> resolved;  // path -> its resolution
    // Native paths of both styles, compared letter by letter; just the roots "/" and "D:\" end in
    // a separator.
    std::set<std::wstring> folders;
    // In the order asked, each with "root ", "resolve " or "folder " in front, so a test can check
    // which questions came and in what order.
    std::vector<std::wstring> asked;
};

// One script shared by the whole program, since the disk's functions capture nothing. SetUp
// replaces it before each test.
DiskScript& Script()
{
    static DiskScript script;
    return script;
}

// Answers the disk's questions from the script and never looks at the real disk, which lets the
// rules of both styles run in either build. The functions read Script() at the time of the call,
// so a disk follows changes made after it was created.
KSPathDisk ScriptedDisk()
{
    KSPathDisk disk;
    disk.existsAtRoot = [](const std::wstring& rooted) {
        Script().asked.push_back(L"root " + rooted);
        return Script().atRoot.count(rooted) > 0;
    };
    disk.resolveItem = [](const std::wstring& path, std::wstring& resolved, bool& regularFile,
                          boost::system::error_code& error) {
        Script().asked.push_back(L"resolve " + path);
        auto found = Script().resolved.find(path);
        if (found == Script().resolved.end()) {
            // An item without an entry is a missing item and gets the usual "no such file" error.
            // `resolved` and `regularFile` stay as the caller set them.
            error = boost::system::errc::make_error_code(boost::system::errc::no_such_file_or_directory);
            return false;
        }
        resolved = found->second;
        // What resolves is a regular file unless its resolution is listed as a folder. The
        // resolved path is the one looked up: "/Users/Shared/Link" leads to "/Users/Shared", which
        // is a folder, so its native path gets a closing slash.
        regularFile = Script().folders.count(resolved) == 0;
        return true;
    };
    disk.isFolder = [](const boost::filesystem::path& path) {
        Script().asked.push_back(L"folder " + path.wstring());
        return Script().folders.count(path.wstring()) > 0;
    };
    // This question isn't recorded, so the lists of asked questions don't show when the boot
    // volume's name was needed.
    disk.bootVolumeName = [] { return std::wstring(L"Macintosh HD"); };
    return disk;
}

enum Direction { toNative, toText };

// One conversion with its expected answer; style and direction choose the function and the rules
// to run.
struct Case {
    KSPathStyle style;
    Direction direction;
    std::wstring input;
    bool answer;
    std::wstring output;  // what a refusal leaves: "-"
};

class PathStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the script as a whole, which also empties `asked`; questions from an earlier
        // test would break the comparisons in WhatEachFormAsksOfTheDisk.
        Script() = DiskScript();
        // Neither "/Macintosh HD" nor "/Data" is at the root, so both are read as volumes: the
        // first is the boot volume and disappears, the second goes under /Volumes.
        Script().atRoot = {L"/Users", L"/Volumes"};
        Script().resolved = {{L"/Users/Shared/a.txt", L"/Users/Shared/a.txt"},
                             {L"/Users/Shared", L"/Users/Shared"},
                             {L"/Users/Shared/Link", L"/Users/Shared"},
                             {L"/Volumes/Data/Plans/p.txt", L"/Volumes/Data/Plans/p.txt"}};
        // Windows folders stand beside the macOS ones because both styles ask isFolder the same
        // way.
        Script().folders = {L"/", L"/Users/Shared", L"C:\\Data", L"D:\\", L"\\\\srv\\pub"};
    }
};

}  // namespace

TEST_F(PathStyles, BothFormsOverScriptedDiskAnswers)
{
    const KSPathStyle mac = KSPathStyle::mac, win = KSPathStyle::windows;
    // The two directions refuse differently: a refused text-to-native conversion leaves the input
    // in the output, a refused native-to-text conversion leaves the output alone. An "fmnet:" text
    // loses just its kind in both styles and keeps its forward slashes even on Windows.
    const std::vector<Case> cases = {
        {mac, toNative, L"filemac:/Macintosh HD/Users/Shared/a.txt", true, L"/Users/Shared/a.txt"},
        {mac, toNative, L"file:/Macintosh HD/Users/Shared", true, L"/Users/Shared/"},
        {mac, toNative, L"filemac:/Users/Shared/Link", true, L"/Users/Shared/"},
        {mac, toNative, L"filemac:/Data/Plans/p.txt", true, L"/Volumes/Data/Plans/p.txt"},
        {mac, toNative, L"filemac:/Data/new.txt", true, L"/Volumes/Data/new.txt"},
        {mac, toNative, L"filemac:/Macintosh HD/Users/new.txt", true, L"/Users/new.txt"},
        {mac, toNative, L"fmnet:/192.168.0.5/Sales.fmp12", true, L"/192.168.0.5/Sales.fmp12"},
        {mac, toNative, L"/Users/Shared/a.txt", false, L"/Users/Shared/a.txt"},
        {mac, toNative, L"filewin:/C:/a.txt", false, L"filewin:/C:/a.txt"},
        {mac, toNative, L"filemac:", false, L"filemac:"},
        {mac, toText, L"/Users/Shared/a.txt", true, L"filemac:/Macintosh HD/Users/Shared/a.txt"},
        {mac, toText, L"/Users/Shared", true, L"filemac:/Macintosh HD/Users/Shared/"},
        {mac, toText, L"/", true, L"filemac:/Macintosh HD/"},
        {mac, toText, L"/Volumes/Data/Plans/p.txt", true, L"filemac:/Data/Plans/p.txt"},
        {mac, toText, L"/Volumes/Macintosh HD/Users/x.txt", true, L"filemac:/Macintosh HD/Users/x.txt"},
        {mac, toText, L"file:/Data/Plans/p.txt", true, L"filemac:/Data/Plans/p.txt"},
        {mac, toText, L"image:/Macintosh HD/x.jpg", true, L"filemac:/Macintosh HD/x.jpg"},
        {mac, toText, L"filewin:/C:/a.txt", false, L"-"},
        {mac, toText, L"imagewin:/C:/x.jpg", false, L"-"},
        {win, toNative, L"filewin:/C:/Data/a.txt", true, L"C:\\Data\\a.txt"},
        {win, toNative, L"file:/D:/Data/Report.txt", true, L"D:\\Data\\Report.txt"},
        {win, toNative, L"filewin://server/share/a.txt", true, L"\\\\server\\share\\a.txt"},
        {win, toNative, L"file:sub/a.txt", true, L"sub\\a.txt"},
        {win, toNative, L"fmnet:/192.168.1.5/Sales", true, L"/192.168.1.5/Sales"},
        {win, toNative, L"filemac:/Macintosh HD/a.txt", false, L"filemac:/Macintosh HD/a.txt"},
        {win, toNative, L"FILEWIN:/D:/x", false, L"FILEWIN:/D:/x"},
        {win, toNative, L"C:\\Data\\a.txt", false, L"C:\\Data\\a.txt"},
        {win, toText, L"C:\\Data\\a.txt", true, L"filewin:/C:/Data/a.txt"},
        {win, toText, L"C:\\Data", true, L"filewin:/C:/Data/"},
        {win, toText, L"D:\\", true, L"filewin:/D:/"},
        {win, toText, L"\\\\srv\\pub", true, L"filewin://srv/pub/"},
        {win, toText, L"\\\\server\\share\\a.txt", true, L"filewin://server/share/a.txt"},
        {win, toText, L"filewin:/D:/Data/Report.txt", true, L"filewin:/D:/Data/Report.txt"},
        {win, toText, L"image:/D:/a.jpg", true, L"filewin:/D:/a.jpg"},
        {win, toText, L"filemac:/Macintosh HD/a.txt", false, L"-"},
        {win, toText, L"filewin:", false, L"-"},
    };
    const KSPathDisk disk = ScriptedDisk();
    for (const Case& c : cases) {
        // This marker survives a refused native-to-text conversion; a refused text-to-native one
        // overwrites it with the input.
        std::wstring output = L"-";
        bool answer = c.direction == toNative ? TextAsFilePath(c.style, disk, output, c.input, 0)
                                              : FilePathAsFileRef(c.style, disk, output, c.input);
        EXPECT_EQ(answer, c.answer) << LogText(c.input);
        EXPECT_EQ(output, c.output) << LogText(c.input);
    }
}

TEST_F(PathStyles, WhatEachFormAsksOfTheDisk)
{
    const KSPathDisk disk = ScriptedDisk();
    std::wstring output;
    // a "filewin:" text is text work only; a native path's text asks whether it is a folder
    TextAsFilePath(KSPathStyle::windows, disk, output, L"filewin:/C:/Data/a.txt", 0);
    // Nothing may have been asked so far, which also makes sure the next list holds the folder
    // question alone.
    EXPECT_TRUE(Script().asked.empty());
    FilePathAsFileRef(KSPathStyle::windows, disk, output, L"C:\\Data");
    EXPECT_EQ(Script().asked, std::vector<std::wstring>{L"folder C:\\Data"});
    // a "filemac:" text: the first component at the root, then the item resolved
    Script().asked.clear();
    TextAsFilePath(KSPathStyle::mac, disk, output, L"filemac:/Users/Shared/a.txt", 0);
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // braces.
    EXPECT_EQ(Script().asked, (std::vector<std::wstring>{L"root /Users", L"resolve /Users/Shared/a.txt"}));
    // the boot volume's items are looked for from the root first
    Script().asked.clear();
    TextAsFilePath(KSPathStyle::mac, disk, output, L"filemac:/Macintosh HD/Users/Shared/a.txt", 0);
    // The root is asked about "/Macintosh HD" first, because a component found there is a folder
    // and not a volume. It isn't found, so the name is dropped and the rest is resolved from the
    // root.
    EXPECT_EQ(Script().asked,
              (std::vector<std::wstring>{L"root /Macintosh HD", L"resolve /Users/Shared/a.txt"}));
}

TEST_F(PathStyles, KindsOfTheOtherForm)
{
    // The mark is the ending of the kinds a style refuses: the macOS style turns down "filewin"
    // and "imagewin". Making a wstring of it compares the letters, not addresses.
    EXPECT_EQ(std::wstring(OtherKindMark(KSPathStyle::mac)), L"win");
    EXPECT_EQ(std::wstring(OtherKindMark(KSPathStyle::windows)), L"mac");
}
