// Archives go both ways between the zip functions and the machine's other zip tools: Info-ZIP zip
// and unzip, and 7-Zip.
#include <algorithm>
#include <random>

#include "ArchiveTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The space in it means every script below has to put the password in single quotes, or the shell
// would split it into two arguments.
const char* const kPassword = "pass word";

class ArchiveInteropTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        Start();
        // A fixed seed gives the same noise in every run, so a failure can be repeated. Random
        // bytes hardly compress, unlike the 5000 equal letters of a.txt.
        std::mt19937 random(7);
        std::string noise(200000, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        WriteBytes(Native("src/a.txt"), std::string(5000, 'a') + "\n");
        WriteBytes(Native("src/noise.bin"), noise);
        WriteBytes(Native("src/sub/c.txt"), "see");
        WriteBytes(Native("src/sub/M\xc3\xbcller.txt"), "umlaut");
        fs::create_directories(Native("src/sub/empty"));
    }
    // Runs a script of the Unix shell in the work folder; its output when it fails.
    void Shell(const std::string& script)
    {
        // The locale is exported first so that the tools take names such as the one with the
        // umlaut as UTF-8.
        const int status = RunUnixScript("export LC_ALL=C.UTF-8\n" + script, root, Native("shell.out"));
        EXPECT_EQ(status, 0) << script << "\n" << FileBytes(Native("shell.out"));
    }
    std::string ShellOutput() const { return FileBytes(Native("shell.out")); }
    // The tree below `folder` holds what src holds, byte for byte.
    void ExpectSameAsSource(const std::string& folder, const std::vector<std::string>& only = {})
    {
        // A given `only` must be in the byte order TreeOf sorts by, folders included: "sub/M..."
        // stands before "sub/c.txt" because 'M' is 0x4d and 'c' is 0x63.
        std::vector<std::string> expected = only.empty() ? TreeOf(Native("src")) : only;
        EXPECT_EQ(TreeOf(Native(folder)), expected) << folder;
        // Folders count only through their names in the tree; contents are compared for regular
        // files.
        for (const std::string& item : expected)
            if (fs::is_regular_file(Native("src/" + item)))
                EXPECT_EQ(FileBytes(Native(folder + "/" + item)), FileBytes(Native("src/" + item))) << item;
    }
    // Returns the first nine characters of the reply, so the tests compare the status and its "\r"
    // and leave out what follows.
    std::string Unzip(const std::string& archive, const std::string& folder, const std::string& password = "")
    {
        return Call("Kestr_Unzip", {P(archive), P(folder), "", "", password}).text.substr(0, 9);
    }
};

}  // namespace

TEST_F(ArchiveInteropTest, OurArchivesAreReadByInfoZipAnd7Zip)
{
    ASSERT_EQ(Call("Kestr_Zip", {P("src")}).text, kOK);
    Shell("unzip -tq src.zip && unzip -q src.zip -d by-unzip && 7z t src.zip && 7z x -y -oby-7z src.zip");
    ExpectSameAsSource("by-unzip");
    ExpectSameAsSource("by-7z");
}

TEST_F(ArchiveInteropTest, OurEncryptedArchivesAreReadByInfoZipAnd7Zip)
{
    // a.txt named directly (WinZip AES-256), sub found in a folder (traditional PKWARE)
    ASSERT_EQ(Call("Kestr_Zip", {P("src/a.txt") + "\r" + P("src/sub"), P("src/p.zip"), "", "", kPassword}).text, kOK);
    fs::rename(Native("src/p.zip"), Native("p.zip"));
    Shell("7z x -y '-p" + std::string(kPassword) + "' -oby-7z p.zip");
    ExpectSameAsSource("by-7z", {"a.txt", "sub", "sub/M\xc3\xbcller.txt", "sub/c.txt", "sub/empty"});
    // In this locale sort puts 'M' before 'c', and folders are listed with a trailing slash,
    // unlike in TreeOf.
    Shell("unzip -Z1 p.zip | sort");
    EXPECT_EQ(ShellOutput(), "a.txt\nsub/\nsub/M\xc3\xbcller.txt\nsub/c.txt\nsub/empty/\n");
    // Info-ZIP unzip reads the PKWARE entries; it has no WinZip AES and says so for a.txt
    RunUnixScript("export LC_ALL=C.UTF-8\nunzip -P '" + std::string(kPassword) + "' p.zip -d by-unzip", root,
                  Native("shell.out"));
    // The exit status of that run is not checked, because unzip reports a skipped entry as a
    // failure. The list has no a.txt, so a file left behind for it would fail here.
    ExpectSameAsSource("by-unzip", {"sub", "sub/M\xc3\xbcller.txt", "sub/c.txt", "sub/empty"});
    EXPECT_NE(ShellOutput().find("skipping: a.txt"), std::string::npos) << ShellOutput();
}

TEST_F(ArchiveInteropTest, InfoZipArchivesAreReadByUs)
{
    // Zipping from inside src keeps "src/" out of the names, and writing one level up keeps the
    // archive from including itself.
    Shell("cd src && zip -q -r ../theirs.zip . && zip -q -r -P '" + std::string(kPassword) + "' ../theirs-pk.zip .");
    EXPECT_EQ(Unzip("theirs.zip", "plain"), kOK + "\r");
    ExpectSameAsSource("plain");
    EXPECT_EQ(Unzip("theirs-pk.zip", "pkware", kPassword), kOK + "\r");
    ExpectSameAsSource("pkware");
    Shell("unzip -Z1 theirs.zip");
    std::string listed = ShellOutput();
    // The list function separates names with "\r" and puts none at the end: "a\nb\n" becomes
    // "a\rb".
    std::replace(listed.begin(), listed.end(), '\n', '\r');
    listed.pop_back();
    EXPECT_EQ(Call("Kestr_ZipList", {P("theirs.zip")}).text, listed);
}

TEST_F(ArchiveInteropTest, SevenZipAesArchivesAreReadByUs)
{
    Shell("cd src && 7z a -tzip -mem=AES256 '-p" + std::string(kPassword) + "' ../seven.zip . && 7z a -tzip ../seven-plain.zip .");
    EXPECT_EQ(Unzip("seven.zip", "aes", kPassword), kOK + "\r");
    ExpectSameAsSource("aes");
    EXPECT_EQ(Unzip("seven-plain.zip", "plain"), kOK + "\r");
    ExpectSameAsSource("plain");
    // The 63 characters are the whole message with its "\r"; the text after it is not compared.
    EXPECT_EQ(Call("Kestr_Unzip", {P("seven.zip"), P("wrong"), "", "", "wrong"}).text.substr(0, 63),
              "-099 (Can't read file from zip, may be set incorrect password)\r");
}
