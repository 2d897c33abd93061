// Kestr_GetIcon through the host simulator: the item's icon as JPEG data, 16 or 32 pixels square.
#include <cstdlib>
#include <fstream>

#include "E2ETestSupport.h"
#include "TestImages.h"

namespace fs = std::filesystem;

// Tests hand the function native paths below root, the canonical form of home, so a path expected
// inside an error text is spelled from the same base as the one passed in.
class IconFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        root = fs::canonical(home);
    }
    std::string Path(const std::string& name) const { return (root / name).make_preferred().string(); }
    // Takes the first stream of the type. A result without that stream gives an empty vector,
    // which shows up in the test as a picture that does not decode or a name that is not found.
    static std::vector<unsigned char> Bytes(const kshost::CallResult& r, const std::string& type)
    {
        for (const kshost::Stream& s : r.streams)
            if (s.type == type)
                return std::vector<unsigned char>(s.bytes.begin(), s.bytes.end());
        return {};
    }

    fs::path root;
};

TEST_F(IconFunctionTest, IconsAreJPEGOfSixteenOrThirtyTwoPixels)
{
    if (!IsWindowsBuild() && !std::getenv("DISPLAY"))
        GTEST_SKIP() << "the GNUstep build draws icons on a display";
    std::ofstream(root / "a.txt") << "a";
    fs::create_directory(root / "folder");
    // In these cases only "32" gives 32 pixels; a left-out size and "48" both come out as 16.
    const struct {
        std::string name;
        std::vector<std::string> size;
        int pixels;
    } cases[] = {
        {"a.txt", {"32"}, 32}, {"a.txt", {}, 16}, {"a.txt", {"48"}, 16}, {"folder", {"32"}, 32}, {"folder", {"16"}, 16},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {Path(c.name)};
        // An empty size list adds nothing, so the call then has one argument, not an empty second
        // one.
        args.insert(args.end(), c.size.begin(), c.size.end());
        kshost::CallResult r = Call("Kestr_GetIcon", args);
        EXPECT_EQ(LastResult().text, "000 (OK)") << c.name;
        ASSERT_EQ(r.nativeType, 6) << c.name;
        std::vector<unsigned char> name = Bytes(r, "FNAM");
        EXPECT_NE(std::string(name.begin(), name.end()).find("ico.jpeg"), std::string::npos);
        DecodedPicture picture = DecodePicture(Bytes(r, "JPEG"));
        EXPECT_TRUE(picture.decoded) << c.name;
        EXPECT_EQ(picture.width, c.pixels) << c.name;
        EXPECT_EQ(picture.height, c.pixels) << c.name;
    }
}

TEST_F(IconFunctionTest, AMissingItemHasNoIcon)
{
    kshost::CallResult r = Call("Kestr_GetIcon", {Path("missing.txt"), "32"});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-053 (Item not found - " + Path("missing.txt") + ")");
}
