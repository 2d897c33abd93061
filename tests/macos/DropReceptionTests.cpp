// Drops on the host simulator's window, through the plug-in's drop view, run the zone's script.
#include <cstdlib>
#include <fstream>

#include "E2ETestSupport.h"
#include "fmx/FMXHostControl.h"
#include "kshost/HostWindow.h"

namespace fs = std::filesystem;

namespace {

// Drops files on a simulated host window and checks which scripts the plug-in starts. Create makes
// a zone, Drop sends the items to a point of the window, and Scripts lists what has run so far as
// file, script name and parameter. Since that list keeps growing within a test, a drop that must
// do nothing is checked by its unchanged size. The window is made before the plug-in starts and
// goes only after the base fixture has finished.
class DropReceptionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        ::unsetenv("KESTRUNE_SYSTEM_VERSION");
        window = std::make_unique<kshost::HostWindow>(600, 400);
        ASSERT_TRUE(window->IsMain());
        AnswerForSalesLayout("file:/Macintosh HD/DB/Sales.fmp12");
        Start();
    }
    void TearDown() override
    {
        // The plug-in's view sits inside the window, so the base fixture finishes first and the
        // window is released last.
        PluginTest::TearDown();
        window.reset();
    }
    std::string MakeFile(const std::string& name)
    {
        fs::path path = fs::canonical(home) / name;
        std::ofstream(path) << "x";
        return path.string();
    }
    bool DropViewInPlace() const { return window->ViewClassAt(10, 40) == "MyClass"; }

    std::unique_ptr<kshost::HostWindow> window;
};

}  // namespace

TEST_F(DropReceptionTest, ADropOnAZoneRunsItsScriptWithTheItems)
{
    Create({"z", "On Drop", "Main", "10 60 300 200", "browse", "", "Scripts.fmp12"});
    ASSERT_TRUE(DropViewInPlace());
    // Deliberately not in alphabetical order: the parameter has to list the items as they were
    // dropped, each followed by a carriage return.
    const std::vector<std::string> files = {MakeFile("b.txt"), MakeFile("caf\xC3\xA9.txt"), MakeFile("a.txt")};
    // 50 points below the top edge: the zone's vertical coordinate 100 on a current system
    window->Drop(files, 50, 50);
    std::string parameter;
    for (const std::string& file : files)
        parameter += HostReference(file) + "\r";
    EXPECT_EQ(parameter.substr(0, 21), "filemac:/Macintosh HD");
    EXPECT_EQ(Scripts(), std::vector<std::string>{"Scripts.fmp12/On Drop:" + parameter});
    // over no zone, with no items, and a drag of text: nothing runs
    window->Drop(files, 50, 200);
    window->Drop({}, 50, 50);
    window->Drop(files, 50, 50, false);
    // The zone reaches from 60 to 200. The drop at 200 counts as 250 and so falls below it.
    EXPECT_EQ(Scripts().size(), 1u);
    // a new script name keeps every other field
    ASSERT_EQ(Call("Kestr_ModifyDropzone", {"z", "Renamed"}).text, "000 (OK)");
    window->Drop({files[0]}, 50, 50);
    EXPECT_EQ(Scripts().back(), "Scripts.fmp12/Renamed:" + HostReference(files[0]) + "\r");
    // a zone whose script has no file is found, and runs nothing
    FMXHost_SetCalculation("Get(FilePath)", "", 0);
    // Made after the host's file path was emptied, and without a file of its own. The drop at 20
    // counts as 70, inside 0 to 100, so the zone is hit and still adds no script.
    Create({"noFile", "s", "Main", "400 0 500 100"});
    window->Drop({files[0]}, 450, 20);
    EXPECT_EQ(Scripts().size(), 2u);
}

TEST_F(DropReceptionTest, TheSystemVersionDecidesTheVerticalCoordinate)
{
    // Each zone is two units wide and high around one point, so the script that runs tells the
    // coordinate used. From version 11 on, 50 is added: 0.5 becomes 0 or 50, and 100 stays 100 or
    // becomes 150.
    Create({"top", "top", "Main", "11 -1 13 1"});
    Create({"top50", "top50", "Main", "11 49 13 51"});
    Create({"at100", "at100", "Main", "11 99 13 101"});
    Create({"at150", "at150", "Main", "11 149 13 151"});
    const std::string file = MakeFile("a.txt");
    const struct {
        const char* version;
        double y;
        const char* script;
    } cases[] = {{"10.15.7", 0.5, "top"}, {"14.0.0", 0.5, "top50"}, {"10.15.7", 100, "at100"}, {"11.0.0", 100, "at150"}};
    size_t started = 0;
    for (const auto& c : cases) {
        ::setenv("KESTRUNE_SYSTEM_VERSION", c.version, 1);
        window->Drop({file}, 12.9, c.y);  // the horizontal coordinate 12
        // Exactly one more script for each drop, so no second zone was hit as well.
        ASSERT_EQ(Scripts().size(), ++started) << c.version << " " << c.y;
        EXPECT_EQ(Scripts().back(), std::string("Sales.fmp12/") + c.script + ":" + HostReference(file) + "\r");
    }
}

TEST_F(DropReceptionTest, HandlersComeAndGoAndShutdownTakesTheViewAway)
{
    Create({"z", "s"});
    const std::string file = MakeFile("a.txt");
    window->Drop({file}, 300, 200);
    EXPECT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Call("Kestr_RemoveDropzoneHandler").text, "000 (OK)");
    EXPECT_FALSE(DropViewInPlace());
    window->Drop({file}, 300, 200);
    EXPECT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Call("Kestr_CreateDropzoneHandler").text, "000 (OK)");
    // Creating the handler twice is accepted and must not double it: the next drop raises the
    // count by one, from 1 to 2. The zone itself has outlived the handler's removal.
    EXPECT_EQ(Call("Kestr_CreateDropzoneHandler").text, "000 (OK)");
    ASSERT_TRUE(DropViewInPlace());
    window->Drop({file}, 300, 200);
    EXPECT_EQ(Scripts().size(), 2u);
    // the view keeps the size of the host's view
    window->Resize(700, 500);
    EXPECT_EQ(window->ViewSizeAt(10, 40), std::make_pair(700.0, 500.0));
    Stop();
    EXPECT_FALSE(DropViewInPlace());
    window->Drop({file}, 300, 200);
    EXPECT_EQ(Scripts().size(), 2u);
}
