// The dropzone manager over the recording fakes of drop reception and the layout offset.
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "KSDropZoneManager.h"
#include "KSPathConversion.h"
#include "Platform.h"
#include "UnitTestSupport.h"
#include "fmx/FMXHostControl.h"
#include "kshost/HostSimulator.h"

namespace {

// Takes a dropzone manager through creating, finding, changing and removing named zones, and then
// through drops that start a zone's script. A zone is tied to a file and may be narrowed by
// layout, bounds and mode; a search by point picks the best match. For a drop, the file, layout
// and mode come from the simulated host, and the script starts it records are what the tests
// check. Drop reception is a recording fake, so installs and removals are counted without a real
// window.
constexpr FMMode kFourthMode = static_cast<FMMode>(4);

// Bounds from "left top right bottom".
Rect Bounds(const char* text)
{
    // Starting from zeros means that an empty text gives 0,0,0,0, which the manager takes as "no
    // bounds".
    Rect bounds{};
    GetRectFromBoundsString(text, bounds);
    return bounds;
}

// Takes the horizontal value first. The casts use the members' own type, so they hold whatever
// integer type Point has on the platform.
Point At(int h, int v)
{
    Point point{};
    point.h = static_cast<decltype(point.h)>(h);
    point.v = static_cast<decltype(point.v)>(v);
    return point;
}

// Needed because the zone edges are judged differently by the two builds.
bool IsWindows()
{
    return std::string(GetPlatformName()) == "Windows";
}

// One row for Define. The bounds are text for Bounds(), an empty layout stands for any layout, and
// the name also serves as the name of the zone's script.
struct ZoneDefinition {
    const char* name;
    const char* layout;
    const char* bounds;
    FMMode mode;
    const char* file;
};

class DropZoneManager : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
    }
    // Creates the zones in the order given, which matters because the newer of two equal zones is
    // found first. A failed ASSERT_EQ leaves only this helper, so the calling test goes on with
    // the zones made so far.
    void Define(const std::vector<ZoneDefinition>& zones)
    {
        for (const ZoneDefinition& z : zones)
            ASSERT_EQ(manager.CreateDropzone(z.name, z.layout, Bounds(z.bounds), z.mode, z.file, KSScript("DB.fmp12", z.name)), 0);
    }
    // The name of the zone found for the point, "(none)", or "(false)" when the search answers false.
    std::string Found(const char* file, const char* layout, FMMode mode, Point point) const
    {
        std::optional<KSDropzone> zone;
        // The search has two ways of finding nothing: true with no zone when nothing matches, and
        // false for a mode it does not handle, such as kFourthMode. A zone set together with false
        // would show up in the text.
        if (!manager.FindDropzoneForPoint(file, layout, mode, point, zone))
            return zone ? "(false, " + zone->name + ")" : "(false)";
        return zone ? zone->name : "(none)";
    }
    // A missing name is reported as a failure and gives an empty zone, so callers can read fields
    // without checking first.
    KSDropzone Zone(const std::string& name) const
    {
        std::optional<KSDropzone> zone;
        EXPECT_TRUE(manager.FindDropzoneWithName(name, zone)) << name;
        return zone.value_or(KSDropzone());
    }
    // The host's current file, layout and window mode (the host's number, browse is 0).
    void Current(const char* file, const char* layout, const char* windowMode)
    {
        FMXHost_SetCalculation("Get ( FileName )", file, 0);
        // The path ends in the same file name, so name and path describe one file.
        FMXHost_SetCalculation("Get(FilePath)", (std::string("file:/Macintosh HD/DB/") + file).c_str(), 0);
        FMXHost_SetCalculation("Get ( LayoutName )", layout, 0);
        FMXHost_SetCalculation("Get ( WindowMode )", windowMode, 0);
    }
    std::vector<FMXHost_ScriptStart> Scripts() const { return kshost::ScriptStarts(); }

    // Each test gets a manager of its own, so zones do not carry over from one test to the next;
    // only the shutdown test uses the shared instance.
    KSDropZoneManager manager;
};

}  // namespace

TEST_F(DropZoneManager, PointSearchOrder)
{
    // "old" and "new" differ only in name, so that the order of creation alone decides between
    // them. Bounds of "0 0 0 0" and an empty text both cover the whole layout.
    Define({
        {"old", "Main", "10 10 100 100", kFMModeBrowse, "Sales"},
        {"new", "Main", "10 10 100 100", kFMModeBrowse, "Sales"},
        {"anyModeWithBounds", "Main", "200 200 300 300", kFMModeAny, "Sales"},
        {"modeWhole", "Main", "0 0 0 0", kFMModeBrowse, "Sales"},
        {"anyWhole", "Main", "", kFMModeAny, "Sales"},
        {"anyLayoutFind", "", "", kFMModeFind, "Sales"},
        {"anyLayoutAny", "", "", kFMModeAny, "Sales"},
        {"boundsNoLayout", "", "400 400 500 500", kFMModePreview, "Sales"},
        {"otherCase", "List", "", kFMModeAny, "sales"},
    });
    // The search goes from the narrow to the general: bounds on the layout, the whole layout in
    // the given mode, the whole layout in any mode, then zones for any layout. At 150,150 no
    // bounds match, so modeWhole wins although anyWhole is newer. In find mode on Main, anyWhole
    // wins over anyLayoutFind, so the layout counts for more than the mode.
    const struct {
        const char* file;
        const char* layout;
        FMMode mode;
        Point point;
        std::string found;
    } cases[] = {
        {"Sales", "Main", kFMModeBrowse, At(50, 50), "new"},                  // newest first
        {"Sales", "Main", kFMModeBrowse, At(250, 250), "anyModeWithBounds"},  // bounds before mode
        {"Sales", "Main", kFMModeBrowse, At(150, 150), "modeWhole"},
        {"Sales", "Main", kFMModeFind, At(50, 50), "anyWhole"},
        {"Sales", "List", kFMModeFind, At(50, 50), "anyLayoutFind"},           // empty layout: any layout
        {"Sales", "List", kFMModePreview, At(450, 450), "anyLayoutAny"},       // bounds without layout never found
        {"Sales", "List", kFourthMode, At(50, 50), "(false)"},
        {"sales", "Main", kFMModeBrowse, At(50, 50), "(none)"},                // file names by byte
        {"sales", "List", kFMModeBrowse, At(50, 50), "otherCase"},
        {"Sales.fmp12", "Main", kFMModeBrowse, At(50, 50), "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.file, c.layout, c.mode, c.point), c.found)
            << c.file << " " << c.layout << " " << c.mode << " " << c.point.h << "," << c.point.v;
}

TEST_F(DropZoneManager, EdgesOfTheBuild)
{
    Define({{"zone", "Main", "10 20 100 200", kFMModeBrowse, "Sales"}});
    // The left and top edges belong to the zone on Windows only, the right and bottom edges on
    // neither build. With bounds from 10 to 100 across, h = 10 is inside on Windows, and h = 100
    // is outside everywhere.
    const bool win = IsWindows();
    const struct {
        Point point;
        bool inside;
    } cases[] = {
        {At(11, 21), true},   {At(99, 199), true},  {At(10, 50), win}, {At(50, 20), win},
        {At(100, 50), false}, {At(50, 200), false}, {At(9, 50), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found("Sales", "Main", kFMModeBrowse, c.point), c.inside ? "zone" : "(none)")
            << c.point.h << "," << c.point.v;
}

TEST_F(DropZoneManager, CreateAndRemove)
{
    Define({{"a", "Main", "", kFMModeBrowse, "Sales"}});
    // A name already in use is refused with -30, and the existing zone keeps its layout.
    EXPECT_EQ(manager.CreateDropzone("a", "Other", Rect{}, kFMModeFind, "Other", KSScript("x", "y")), -30);
    EXPECT_EQ(Zone("a").layoutName, "Main");
    // A zone must name its file. Without one the answer is -71 and nothing is stored, as the
    // search for "b" then shows.
    EXPECT_EQ(manager.CreateDropzone("b", "Main", Rect{}, kFMModeFind, "", KSScript("x", "y")), -71);
    std::optional<KSDropzone> none;
    EXPECT_FALSE(manager.FindDropzoneWithName("b", none));
    EXPECT_FALSE(manager.FindDropzoneWithName("A", none));  // names by byte
    EXPECT_EQ(manager.RemoveDropzone("b"), -31);
    EXPECT_EQ(manager.RemoveDropzone("a"), 0);
    EXPECT_FALSE(manager.FindDropzoneWithName("a", none));
    EXPECT_EQ(manager.RemoveDropzone("a"), -31);
}

TEST_F(DropZoneManager, ModifyByMask)
{
    const Rect newBounds = Bounds("5 6 70 80");
    const struct {
        const char* zoneBounds;
        const char* zoneLayout;
        // Selects which arguments of ModifyDropzone are used. The call passes new values each
        // time, so a field whose bit is not set must keep its old value.
        int mask;
        const char* layout;
        // -32 answers bounds given to a zone that has neither a layout nor bounds. The new layout
        // is taken into account first, so "L2" and bounds in one call are accepted where bounds
        // without a layout are refused.
        short answer;
        std::string expected;  // layout | left,top,right,bottom | mode | file | script file | script
    } cases[] = {
        {"", "", 0, "", 0, "|0,0,0,0|1|Sales|DB.fmp12|z"},
        {"", "", kDropzoneScriptName, "", 0, "|0,0,0,0|1|Sales|DB.fmp12|s2"},
        {"", "", kDropzoneScriptFile, "", 0, "|0,0,0,0|1|Sales|F2.fmp12|z"},
        {"", "", kDropzoneFileName, "", 0, "|0,0,0,0|1|Sales2|DB.fmp12|z"},
        {"", "", kDropzoneMode, "", 0, "|0,0,0,0|2|Sales|DB.fmp12|z"},
        {"", "", kDropzoneLayoutName, "L2", 0, "L2|0,0,0,0|1|Sales|DB.fmp12|z"},
        {"", "", kDropzoneLayoutName | kDropzoneBounds, "L2", 0, "L2|5,6,70,80|1|Sales|DB.fmp12|z"},
        {"", "", kDropzoneBounds | kDropzoneMode, "", -32, "|0,0,0,0|1|Sales|DB.fmp12|z"},
        {"", "L1", kDropzoneLayoutName | kDropzoneBounds | kDropzoneMode, "", -32, "|0,0,0,0|1|Sales|DB.fmp12|z"},
        {"", "L1", kDropzoneBounds, "", 0, "L1|5,6,70,80|1|Sales|DB.fmp12|z"},
        {"1 2 3 4", "L1", kDropzoneLayoutName | kDropzoneBounds, "", 0, "|5,6,70,80|1|Sales|DB.fmp12|z"},
    };
    for (const auto& c : cases) {
        // A new manager for each case, because a second zone named "z" would be refused with -30.
        KSDropZoneManager m;
        ASSERT_EQ(m.CreateDropzone("z", c.zoneLayout, Bounds(c.zoneBounds), kFMModeBrowse, "Sales", KSScript("DB.fmp12", "z")), 0);
        EXPECT_EQ(m.ModifyDropzone("z", c.mask, c.layout, newBounds, kFMModeFind, "Sales2", "s2", "F2.fmp12"), c.answer)
            << c.mask;
        std::optional<KSDropzone> found;
        ASSERT_TRUE(m.FindDropzoneWithName("z", found));
        const KSDropzone& z = *found;
        // Puts all fields into one text, so that each case also proves the fields it did not ask
        // to change.
        std::string fields = z.layoutName + "|" + std::to_string(z.bounds.left) + "," + std::to_string(z.bounds.top) + "," +
                             std::to_string(z.bounds.right) + "," + std::to_string(z.bounds.bottom) + "|" +
                             std::to_string(z.mode) + "|" + z.fileName + "|" + z.script.FileName() + "|" +
                             z.script.ScriptName();
        EXPECT_EQ(fields, c.expected) << "mask " << c.mask << " on " << c.zoneLayout << "/" << c.zoneBounds;
    }
    // An empty mask asks for nothing and answers 0 even for an unknown name; with any script, mode
    // or other bit the zone is needed, and its absence gives -31.
    EXPECT_EQ(manager.ModifyDropzone("none", 0, "", newBounds, kFMModeFind, "", "", ""), 0);
    EXPECT_EQ(manager.ModifyDropzone("none", kDropzoneScriptName, "", newBounds, kFMModeFind, "", "s", ""), -31);
}

TEST_F(DropZoneManager, DropReceptionIsSwitchedOnAndOff)
{
    // Counts all installs since the set-up, so each expected number below is a running total.
    auto installs = [] { return fake::CallsOf("InstallDropReception").size(); };
    // a refused creation switches drop reception on all the same
    EXPECT_EQ(manager.CreateDropzone("a", "", Rect{}, kFMModeAny, "", KSScript()), -71);
    EXPECT_EQ(installs(), 1u);
    EXPECT_EQ(fake::DropTarget(), &manager);
    // the flag is set but the drop view is gone: installed again
    EXPECT_EQ(manager.CreateDropzone("a", "", Rect{}, kFMModeAny, "Sales", KSScript()), 0);
    EXPECT_EQ(installs(), 2u);
    // From here the fake reports the drop view as present, so neither a creation nor
    // CreateHandlers installs again.
    fake::On("DropReceptionInstalled").flag = true;
    EXPECT_EQ(manager.CreateDropzone("b", "", Rect{}, kFMModeAny, "Sales", KSScript()), 0);
    manager.CreateHandlers();
    EXPECT_EQ(installs(), 2u);
    manager.RemoveHandlers();
    EXPECT_EQ(fake::CallsOf("RemoveDropReception").size(), 1u);
    EXPECT_EQ(fake::DropTarget(), nullptr);
    // the flag is clear: a creation installs without asking
    EXPECT_EQ(manager.CreateDropzone("c", "", Rect{}, kFMModeAny, "Sales", KSScript()), 0);
    EXPECT_EQ(installs(), 3u);
    // The creation of "c" set the manager's flag again, but the view is now reported gone, so
    // CreateHandlers has to install once more.
    fake::On("DropReceptionInstalled").flag = false;
    manager.CreateHandlers();
    EXPECT_EQ(installs(), 4u);
    manager.InstallHandlers();
    EXPECT_EQ(installs(), 5u);
    // the zones stay through the handlers' removal
    manager.RemoveHandlers();
    std::optional<KSDropzone> zone;
    EXPECT_TRUE(manager.FindDropzoneWithName("c", zone));
}

TEST_F(DropZoneManager, ShutdownTakesDropReceptionDown)
{
    KSDropZoneManager::Instance().CreateHandlers();
    EXPECT_EQ(fake::DropTarget(), &KSDropZoneManager::Instance());
    // The platform holds a pointer to the manager as its drop target, so it must let go of it
    // before the object is destroyed.
    KSDropZoneManager::DestroyInstance();
    EXPECT_EQ(fake::CallsOf("RemoveDropReception").size(), 1u);
    EXPECT_EQ(fake::DropTarget(), nullptr);
    // This new instance has never installed anything, so destroying it must leave the removal
    // count at 1.
    KSDropZoneManager::CreateInstance();
    // nothing to take down when drop reception is off
    KSDropZoneManager::DestroyInstance();
    EXPECT_EQ(fake::CallsOf("RemoveDropReception").size(), 1u);
    // Leaves an instance in place for what runs after this test.
    KSDropZoneManager::CreateInstance();
}

TEST_F(DropZoneManager, DropRunsTheZoneScript)
{
    // The host gives the file name with its extension while the zone is stored under plain
    // "Sales". A drop still finds the zone, although a direct search for "Sales.fmp12" would not.
    Current("Sales.fmp12", "Main", "0");
    ASSERT_EQ(manager.CreateDropzone("z", "Main", Bounds("10 10 100 100"), kFMModeBrowse, "Sales",
                                     KSScript("Scripts.fmp12", "On Drop")), 0);
    // A name with a letter outside ASCII, written as UTF-8 bytes, exposes a wrong conversion
    // between narrow and wide text.
    const std::string accented = (dir / "caf\xC3\xA9.txt").string();
    const std::string plain = (dir / "b.txt").string();
    std::wstring text;
    for (const std::string& path : {accented, plain}) {
        std::wstring reference;
        ASSERT_TRUE(GetFilePathAsFileRefFromPathOrRef(reference, utf8_to_wstring(path)));
        // The script parameter lists the files in drop order as file references, each followed by
        // a carriage return, the last one too.
        text += reference + L"\r";
    }
    KSDropTarget* target = fake::DropTarget();
    ASSERT_EQ(target, &manager);
    // The last point decides on the zone: 50,50 lies within the bounds of 10 to 100, while 150,50
    // in a later call does not, with the point before it unchanged.
    EXPECT_EQ(target->DragRecieveCallback({accented, plain}, 7, At(800, 600), At(50, 50)), 0);
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_STREQ(Scripts()[0].fileName, "Scripts.fmp12");
    EXPECT_STREQ(Scripts()[0].scriptName, "On Drop");
    EXPECT_EQ(Scripts()[0].control, 2);
    EXPECT_EQ(utf8_to_wstring(Scripts()[0].parameter), text);
    // no zone under the point, an empty list, the fourth mode: nothing runs
    EXPECT_EQ(target->DragRecieveCallback({plain}, 7, At(800, 600), At(150, 50)), -31);
    EXPECT_EQ(target->DragRecieveCallback({}, 7, At(800, 600), At(50, 50)), -50);
    // The host counts browse as 0 and FMMode counts it as 1, so the host's 3 is kFourthMode, for
    // which the search finds no zone.
    Current("Sales.fmp12", "Main", "3");
    EXPECT_EQ(target->DragRecieveCallback({plain}, 7, At(800, 600), At(50, 50)), -31);
    EXPECT_EQ(Scripts().size(), 1u);
    // the Windows drop handler's entry: paths read only over a zone
    Current("Sales.fmp12", "Main", "0");
    int reads = 0;
    // Stands in for reading the dropped paths and counts how often it is asked; true means that
    // the paths were read.
    auto read = [&](std::vector<std::wstring>& paths) {
        ++reads;
        paths = {utf8_to_wstring(plain)};
        return true;
    };
    // The zone is looked up before the paths are read, so a drop outside any zone never calls the
    // reader.
    EXPECT_FALSE(target->HandleDrop(At(150, 50), KSHostWindow(), read));
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(target->HandleDrop(At(50, 50), KSHostWindow(), read));
    ASSERT_EQ(Scripts().size(), 2u);
    // The earlier parameter holds two references. Cutting it after the first carriage return
    // leaves that of the plain file with its own return, which is what a drop of that file alone
    // must send.
    EXPECT_EQ(utf8_to_wstring(Scripts()[1].parameter), text.substr(text.find(L'\r') + 1));
    // A failed read makes the drop answer false and starts no script, even over a zone.
    EXPECT_FALSE(target->HandleDrop(At(50, 50), KSHostWindow(), [](std::vector<std::wstring>&) { return false; }));
    EXPECT_EQ(Scripts().size(), 2u);
}
