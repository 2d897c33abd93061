// The resource-string map, the host strings as host texts and the generated string tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KSResourceManager.h"
#include "StartedPlugin.h"

namespace {

// Looks up resource strings by short key, reads host strings part by part into fmx texts, and
// searches the generated Windows string table for exact rows. The lookups run on a fixture derived
// from StartedPluginTest, because start-up is what fills the map. The table test only reads the
// file named by KESTRUNE_RC and so needs no fixture.
class ResourceTest : public StartedPluginTest {};

// Binary mode keeps the line ends as they are in the file, which the searches for "\n" depend on.
// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ResourceTest, StartUpFillsTheMapByCodeAndById)
{
    const struct {
        // One map serves two kinds of key that cannot collide: plugin codes are zero or negative,
        // text ids are positive.
        short key;
        const wchar_t* text;
    } cases[] = {
        {0, L"Ok"},
        {-53, L"Item not found"},
        {-8, L"Incorrect parameters"},
        {-15, L"Not supported"},
        {-18, L"Cannot read or write text in specified encoding"},
        {-30, L"Dropzone with such name already exists"},
        {-32, L"If you specify dropzone rect, you also should specify layout name"},
        {-36, L"This volume is already mounted"},
        {-49, L"Operation not supported"},
        {-50, L"Incorrect path"},
        {-51, L"Incorrect path"},
        {-58, L"Access denied"},
        {-81, L"Operation cancelled"},
        {-83, L"Cannot delete volume"},
        {-99, L"Unknown error"},
        {23260, L"%d %d (Processed items) \r"},
        {23261, L"%d %d (Replaced items) \r"},
        {23262, L"%d %d (Skipped items) \r"},
        {23266, L"Are you sure you want to send contents to the Recycle Bin?"},
        {23274, L"Moving to trash \n %s"},
        {23275, L"Removing \n %s"},
        {23290, L"Function %s failed because of %s"},
        {23300, L"Confirm File Delete"},
    };
    for (const auto& c : cases) {
        std::wstring text;
        EXPECT_TRUE(KSResourceManager::GetResourceString(c.key, text)) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
}

TEST_F(ResourceTest, AKeyWithoutTextLeavesTheOutputAlone)
{
    // 23205 is the id of "Item not found" in the generated table, but the map holds that text
    // under the code -53, so the id itself is no key here.
    for (short key : {-79, -61, 7, 13, 23205, 128}) {
        std::wstring text = L"unchanged";
        EXPECT_FALSE(KSResourceManager::GetResourceString(key, text)) << key;
        EXPECT_EQ(text, L"unchanged");
    }
}

TEST_F(ResourceTest, HostStringAsAHostTextInParts)
{
    const struct {
        unsigned short id;
        // Whether the part matters depends on the id: 131 has a text for part 1 and none for part
        // 2, while 132 gives its text even for part 9.
        int part;
        const char* text;
    } cases[] = {
        {128, 0, "Kestrune"},
        {129, 0, "Kestrune Labs Kestrune \r\rVersion: 3.1.1"},
        {131, 1, "KSE11nnYYnn"},
        {131, 2, ""},
        {132, 9, "https://www.kestrune.example/manual/kestrune2/#step="},
        {200, 0, ""},
    };
    for (const auto& c : cases) {
        fmx::TextUniquePtr text;
        fmx::DataUniquePtr data;
        Do_GetString(c.id, *text, c.part);
        fmx::LocaleUniquePtr locale;
        // ResultText reads a Data, so the text is put into one first, with a default locale.
        data->SetAsText(*text, *locale);
        EXPECT_EQ(ResultText(*data), c.text) << c.id << " part " << c.part;
    }
}

TEST(StringTables, TheWindowsTableHoldsEveryTextOnce)
{
    std::string rc = FileText(KESTRUNE_RC);
    ASSERT_FALSE(rc.empty());
    // The doubled backslashes stand for a backslash and a letter in the file itself, as the table
    // writes its escapes; the single \n at the end is a real line end.
    const char* lines[] = {
        "STRINGTABLE\nBEGIN\n",
        "    1, \"KSE11nnYYnn\"\n",
        "    65000, \"Kestrune Labs Kestrune \\r\\rVersion: 3.1.1\"\n",
        "    23205, \"Item not found\"\n",
        "    23260, \"%d %d (Processed items) \\r\"\n",
        "    23267, \"Are you sure you want to remove the folder '%s'?\"\n",
        "    23268, \"Are you sure you want to remove the folder '%s' and move all it's contents to Recycle Bin?\"\n",
        "    23274, \"Moving to trash \\n %s\"\n",
        "END\n",
    };
    for (const char* line : lines)
        EXPECT_NE(rc.find(line), std::string::npos) << line;
    // The first and the last occurrence are the same only if there is just one. Two misses would
    // also compare equal, but the search for the 23205 row above rules that out.
    EXPECT_EQ(rc.find("23205"), rc.rfind("23205"));
}
