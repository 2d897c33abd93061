// Files dropped on the host simulator's main window reach the dropzones through the plug-in's
// replacement of the window's procedure; everything else reaches the host's own procedure.
#include "E2ETestSupport.h"
#include "fmx/FMXHostControl.h"
#include "kshost/WinHostWindow.h"

namespace fs = std::filesystem;

namespace {

class WindowsDropTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        window = std::make_unique<kshost::WinHostWindow>();  // the class of a host of version 19
        ASSERT_NE(window->Window(), nullptr);
        AnswerForSalesLayout("filewin:/C:/DB/Sales.fmp12");
        Start();
    }
    void TearDown() override
    {
        PluginTest::TearDown();
        window.reset();
    }
    bool Drop(const fs::path& file, int x, int y) { return window->Drop({file.wstring()}, x, y); }

    std::unique_ptr<kshost::WinHostWindow> window;
};

}  // namespace

TEST_F(WindowsDropTest, ADropOnAZoneRunsItsScriptWithEveryPathWhole)
{
    Create({"top", "On Drop", "Main", "10 60 300 200", "browse", "", "Scripts.fmp12"});
    Create({"below", "Below", "Main", "10 360 300 500", "browse"});
    const fs::path deep = home / std::string(120, 'd') / std::string(120, 'e') / "long name.txt";
    ASSERT_GT(deep.wstring().size(), 260u);
    const std::vector<fs::path> files = {home / "b.txt", deep, home / "a.txt"};
    std::vector<std::wstring> paths;
    std::string parameter;
    for (const fs::path& file : files) {
        paths.push_back(file.wstring());
        parameter += HostReference(file) + "\r";
    }
    EXPECT_EQ(parameter.substr(0, 9), "filewin:/");
    EXPECT_FALSE(window->Drop(paths, 50, 100));
    ASSERT_EQ(Scripts(), std::vector<std::string>{"Scripts.fmp12/On Drop:" + parameter});

    // a layout scrolled down by 299 pixels: the same point lies on the lower zone
    window->SetScrollBar(true, 400, 999, 400, 300);
    EXPECT_FALSE(Drop(files[0], 50, 100));
    ASSERT_EQ(Scripts().size(), 2u);
    EXPECT_EQ(Scripts().back(), "Sales.fmp12/Below:" + HostReference(files[0]) + "\r");

    // over no zone: the host's own procedure gets the drop
    EXPECT_TRUE(Drop(files[0], 500, 300));
    EXPECT_EQ(Scripts().size(), 2u);
}

TEST_F(WindowsDropTest, HandlersComeAndGoAndShutdownGivesTheWindowBack)
{
    const fs::path file = home / "a.txt";
    EXPECT_TRUE(Drop(file, 50, 100));  // nothing replaced yet
    Create({"z", "s"});
    EXPECT_FALSE(Drop(file, 50, 100));
    EXPECT_EQ(Scripts().size(), 1u);

    EXPECT_EQ(Call("Kestr_RemoveDropzoneHandler").text, "000 (OK)");
    EXPECT_TRUE(Drop(file, 50, 100));
    Create({"y", "t"});  // a new zone puts the replacement back
    EXPECT_FALSE(Drop(file, 50, 100));
    EXPECT_EQ(Scripts().size(), 2u);

    // twice: the window's procedure is replaced once, so what no zone takes reaches the host's
    EXPECT_EQ(Call("Kestr_CreateDropzoneHandler").text, "000 (OK)");
    EXPECT_EQ(Call("Kestr_CreateDropzoneHandler").text, "000 (OK)");
    EXPECT_EQ(Call("Kestr_RemoveDropzone", {"y"}).text, "000 (OK)");
    EXPECT_EQ(Call("Kestr_RemoveDropzone", {"z"}).text, "000 (OK)");
    EXPECT_TRUE(Drop(file, 50, 100));

    Create({"x", "u"});
    Stop();
    EXPECT_TRUE(Drop(file, 50, 100));
    EXPECT_EQ(Scripts().size(), 2u);
}
