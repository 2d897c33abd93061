// The Windows platform layer: facts of the build, the error table, start-up, resources and the
// host's get-string answers.
#include <fcntl.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "KSFileMakerPlugin.h"
#include "KSFuncString.h"
#include "KSFunctionRegistry.h"
#include "KSPluginModule.h"
#include "KSResourceManager.h"
#include "KSWinErrors.h"
#include "KSWinModule.h"
#include "Platform.h"
#include "RegistryText.h"
#include "TestPlatform.h"

namespace {

// Sets (or, with an empty value, removes) an environment variable for the test's time.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        // Copied before the variable is changed, because the pointer from getenv need not stay
        // valid after that.
        mOld = old ? old : "";
        SetEnvironment(name, value);
    }
    // A variable that was not set before is removed again, by way of the empty value. Several of
    // these objects in one scope are undone in reverse order.
    ~ScopedVariable() { SetEnvironment(mName.c_str(), mHad ? mOld : ""); }

private:
    std::string mName, mOld;
    bool mHad;
};

}  // namespace

// Several system errors share one plug-in code, for instance 2, 3 and 53 all give -53, so a code
// cannot be turned back into its system error. Only 0 maps to 0; -1, 87 and 1223 give -99.
TEST(WindowsErrorTable, MapsSystemErrorsToPluginCodes)
{
    const struct {
        int system;
        short code;
    } cases[] = {
        {0, 0},     {2, -53},   {3, -53},   {53, -53},  {5, -58},     {120, -58},  {15, -66},
        {16, -61},  {18, -79},  {19, -62},  {21, -67},  {32, -57},    {33, -59},   {39, -63},
        {123, -50}, {206, -50}, {183, -75}, {1235, -72}, {1223, -99}, {-1, -99},   {87, -99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetErrorFromSystemErrorCode(c.system), c.code) << c.system;
}

// GetErrorFromSystemErrorCode turns 0 into 0, which reads as success. For a call known to have
// failed, this function answers -99 instead and otherwise gives the table's codes, as for
// ERROR_FILE_NOT_FOUND.
TEST(WindowsErrorTable, AFailedCallWithoutAnErrorNumberIsNoSuccess)
{
    EXPECT_EQ(GetErrorFromFailedCall(0), -99);
    EXPECT_EQ(GetErrorFromFailedCall(ERROR_FILE_NOT_FOUND), -53);
    EXPECT_EQ(GetErrorFromFailedCall(ERROR_REQUEST_ABORTED), -72);
    SetLastError(0);
    EXPECT_EQ(GetErrorFromFailedCall(GetLastError()), -99);
}

TEST(WindowsFacts, PlatformNameLineEndAndHostProgramFolders)
{
    EXPECT_STREQ(GetPlatformName(), "Windows");
    EXPECT_STREQ(GetRegistryLineEnd(), "\r\n");
    EXPECT_EQ(HostProgramParentSteps(false), 2);
    EXPECT_EQ(HostProgramParentSteps(true), 4);
}

TEST(WindowsFacts, HomeFolderFromTheUserProfileOrDriveAndPath)
{
    // Set for the whole test, yet the first check must ignore them: USERPROFILE wins while it
    // exists.
    ScopedVariable drive("HOMEDRIVE", "D:");
    ScopedVariable path("HOMEPATH", "\\Users\\jo");
    {
        ScopedVariable profile("USERPROFILE", "C:\\Users\\jo");
        EXPECT_EQ(GetHomeFolder(), "C:\\Users\\jo");
    }
    // The end of the block above put back the profile the test program was started with, so it has
    // to be removed here before drive and path, D: and \Users\jo, are joined.
    ScopedVariable noProfile("USERPROFILE", "");
    EXPECT_EQ(GetHomeFolder(), "D:\\Users\\jo");
}

TEST(WindowsFacts, UserNameHasNoTerminator)
{
    std::string name = GetUserName();
    ASSERT_FALSE(name.empty());
    // GetUserNameA counts the terminator in the size it returns, so a string built with that size
    // would end in a zero. find looks through the string's full length and would see it.
    EXPECT_EQ(name.find('\0'), std::string::npos);
    char expected[257] = {0};
    DWORD size = sizeof(expected);
    ASSERT_TRUE(GetUserNameA(expected, &size));
    EXPECT_EQ(name, expected);
}

TEST(WindowsFacts, StartUpMakesFilesBinaryByDefault)
{
    InitialiseForPlatform();
    EXPECT_EQ(_fmode, _O_BINARY);
    auto path = std::filesystem::temp_directory_path() / "kestrune-fmode.txt";
    // Opened without "b", so the default mode decides. In text mode "\n" is written as "\r\n", and
    // the three bytes below would arrive as "a\r\r\n".
    std::FILE* f = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("a\r\n", f);
    std::fclose(f);
    // Read in binary, otherwise the reading side would translate line ends and hide what was
    // written.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Windows does not delete a file that this stream still holds open.
    in.close();
    std::filesystem::remove(path);
    EXPECT_EQ(bytes, "a\r\n");
}

TEST(WindowsRegistry, ExecuteSQLFollowsId314WithItsTextsInCRLF)
{
    std::vector<KSFunctionRow> rows = FunctionRows();
    // The row is found by its place, directly behind id 314, so moving it in the table fails this
    // test even if its contents stay right. Both asserts are needed before the row after 314 is
    // read.
    auto at314 = std::find_if(rows.begin(), rows.end(), [](const KSFunctionRow& r) { return r.id == 314; });
    ASSERT_NE(at314, rows.end());
    ASSERT_NE(at314 + 1, rows.end());
    const KSFunctionRow& sql = *(at314 + 1);
    EXPECT_EQ(sql.id, 1121);
    EXPECT_EQ(sql.minArgs, 1);
    EXPECT_EQ(sql.maxArgs, 15);
    EXPECT_FALSE(sql.hidden);
    EXPECT_NE(sql.function, nullptr);

    KSFuncString::InitializeResources();
    EXPECT_EQ(RegistryText(KSFuncString::getName, 1121), "Kestr_ExecuteSQL");
    EXPECT_EQ(RegistryText(KSFuncString::getProto, 1121),
              "Kestr_ExecuteSQL( sqlStatement {; columnSeparator; rowSeparator; database; parameters} )");
    EXPECT_EQ(RegistryText(KSFuncString::getDescription, 1121),
              "Performs SQL commands on the tables inside FileMaker.\r\n"
              "sqlStatement - the command to perform.\r\n"
              "columnSeparator - the column separator for the output data - single characters only.\r\n"
              "rowSeparator - the row separator for the output data - single characters only.\r\n"
              "database - allows you to specify an open database other than the current one.\r\n");
    EXPECT_EQ(RegistryText(KSFuncString::getScript, 1121),
              "<PluginStep>\r\n"
              "<Parameter Type=\"target\" Label=\"Destination\" ShowInLine=\"true\"/>\r\n"
              "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"sqlStatement\" ID=\"0\" />\r\n"
              "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"columnSeparator\" ID=\"1\"/>\r\n"
              "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"rowSeparator\" ID=\"2\"/>\r\n"
              "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"database\" ID=\"3\"/>\r\n"
              "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"parameters\" ID=\"5\"/>\r\n"
              "</PluginStep>");
}

TEST(WindowsResources, TheModuleIsTheOneHoldingThisCode)
{
    EXPECT_EQ(GetPluginModuleHandle(), GetModuleHandleW(nullptr));  // linked into this program
}

TEST(WindowsResources, ResourceStringsComeFromTheModulesStringTable)
{
    // The preset text shows whether a lookup wrote anything: a missing string must answer false
    // and leave the caller's value alone.
    std::wstring text = L"untouched";
    EXPECT_TRUE(LoadResourceText(23205, text));
    EXPECT_EQ(text, L"Item not found");
    text = L"untouched";
    EXPECT_FALSE(LoadResourceText(9999, text));
    EXPECT_EQ(text, L"untouched");

    KSResourceManager::InitializeResources();
    std::wstring out = L"untouched";
    // The error code -53 leads to the same text as the string id 23205 above, while 23260 is
    // passed as the id itself. -79 has no text here.
    EXPECT_TRUE(KSResourceManager::GetResourceString(-53, out));
    EXPECT_EQ(out, L"Item not found");
    EXPECT_TRUE(KSResourceManager::GetResourceString(23260, out));
    EXPECT_EQ(out, L"%d %d (Processed items) \r");
    out = L"untouched";
    EXPECT_FALSE(KSResourceManager::GetResourceString(-79, out));
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(KSResourceManager::LoadResourceString(9999, 1), -1);
}

// The capacity counts UTF-16 units including the terminator: 5 leaves four letters, "Kest", and 1
// only the terminator. With capacity 0 or an unknown id the buffer is not touched.
TEST(WindowsResources, HostStringsAreCutToTheHostsBufferAndTerminated)
{
    SetPluginModule(GetPluginModuleHandle());
    const struct {
        unsigned short id;
        uint32_t capacity;
        std::u16string expected;  // what the buffer holds up to its terminator
        bool written;
    } cases[] = {
        {128, 32, u"Kestrune", true},
        {131, 32, u"KSE11nnYYnn", true},
        {129, 64, u"Kestrune Labs Kestrune \r\rVersion: 3.1.1", true},
        {128, 5, u"Kest", true},
        {128, 1, u"", true},
        {128, 0, u"", false},
        {200, 32, u"", false},  // no such string
    };
    for (const auto& c : cases) {
        // Filled with a value that is neither text nor terminator, and 8 units longer than the
        // host claims, so that a write past the capacity shows. The extra units also give
        // buffer[0] a place when the capacity is 0.
        std::vector<uint16_t> buffer(c.capacity + 8, 0xFFFF);
        Do_GetString(c.id, 0, c.capacity, buffer.data());
        std::u16string got;
        // Bounded by the capacity, so a missing terminator ends in a failed check and not in a
        // read beyond the buffer.
        for (uint32_t i = 0; i < c.capacity && buffer[i] != 0; ++i)
            got.push_back(static_cast<char16_t>(buffer[i]));
        if (c.written) {
            EXPECT_EQ(got, c.expected) << c.id << "/" << c.capacity;
            EXPECT_EQ(buffer[c.expected.size()], 0) << c.id << "/" << c.capacity;
        } else {
            EXPECT_EQ(buffer[0], 0xFFFF) << c.id << "/" << c.capacity;
        }
        for (uint32_t i = c.capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xFFFF) << "overrun at " << i << " for " << c.id << "/" << c.capacity;
    }
    // The module is shared state of the program; it is cleared so that later tests do not find it
    // set.
    SetPluginModule(nullptr);
}
