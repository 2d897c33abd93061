// Item icons as JPEG data; drawing needs a display (these tests run under Xvfb).
#include <stb/stb_image.h>

#include "MacTestSupport.h"
#include "Platform.h"

namespace fs = std::filesystem;

// Asks GetFileIcon for the icon of a file, of a folder and of a path where nothing lies, all under
// the fixture's temporary folder. Inspect then reads the type and size out of the bytes without
// decoding the picture. A call that works answers 0 and fills the vector.
class IconTest : public MacPlatformTest {
protected:
    struct Picture {
        int width = 0;
        int height = 0;
        bool jpeg = false;
    };

    static Picture Inspect(const std::vector<unsigned char>& data)
    {
        Picture picture;
        int components = 0;
        // The length is tested first, so an empty or very short result counts as no JPEG and is
        // not indexed.
        picture.jpeg = data.size() > 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
        stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &picture.width, &picture.height, &components);
        return picture;
    }
};

TEST_F(IconTest, AFileIconInTheAskedSize)
{
    fs::path file = MakeFile("note.txt");
    for (long size : {16L, 32L}) {
        std::vector<unsigned char> jpeg;
        ASSERT_EQ(GetFileIcon(MakeWStringPtr(Wide(file)), size, jpeg), 0) << size;
        Picture picture = Inspect(jpeg);
        EXPECT_TRUE(picture.jpeg) << size;
        EXPECT_EQ(picture.width, size);
        EXPECT_EQ(picture.height, size);
    }
}

TEST_F(IconTest, AFolderHasAnIconToo)
{
    std::vector<unsigned char> jpeg;
    ASSERT_EQ(GetFileIcon(MakeWStringPtr(Wide(MakeFolder("folder"))), 32, jpeg), 0);
    EXPECT_EQ(Inspect(jpeg).width, 32);
}

TEST_F(IconTest, NothingAtThePathIsNotFound)
{
    // Filled beforehand, so that a failing call that cleared or overwrote the output would show up
    // below.
    std::vector<unsigned char> jpeg = {1, 2, 3};
    EXPECT_EQ(GetFileIcon(MakeWStringPtr(Wide(Path("missing.txt"))), 32, jpeg), -53);
    EXPECT_EQ(jpeg, (std::vector<unsigned char>{1, 2, 3}));
}
