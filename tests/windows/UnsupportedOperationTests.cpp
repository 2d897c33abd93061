// The operations the Windows build does not offer answer "not supported" and change nothing.
// A row leaves this table when its operation is built.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KSErrorCodes.h"
#include "Platform.h"

namespace {

WStringPtr Path()
{
    return MakeWStringPtr(L"C:\\windows");
}

struct UnsupportedCase {
    const char* operation;
    std::function<short()> call;
};

}  // namespace

TEST(UnsupportedOperations, AnswerNotSupported)
{
    bool flag = true;
    std::wstring text = L"x";
    int64_t time = 7;
    std::vector<unsigned char> bytes{1};
    const long size = 16;
    const UnsupportedCase cases[] = {
        {"SetFileAttributeReadOnly", [] { return SetFileAttributeReadOnly(Path(), true); }},
        {"SetFileAttributeHidden", [] { return SetFileAttributeHidden(Path(), true); }},
        {"SetFileAttributeTag", [] { return SetFileAttributeTag(Path(), MakeWStringPtr(L"Red")); }},
        {"SetFileAttributeTagAdd", [] { return SetFileAttributeTagAdd(Path(), MakeWStringPtr(L"Red")); }},
        {"SetFileAttributeDataTime", [] { return SetFileAttributeDataTime(Path(), MakeStringPtr("modified"), 0); }},
        {"SetFileAttributeArchive", [] { return SetFileAttributeArchive(Path(), true); }},
        {"GetFileAttributeKind", [&] { return GetFileAttributeKind(Path(), text); }},
        {"GetFileAttributeReadOnly", [&] { return GetFileAttributeReadOnly(Path(), flag); }},
        {"GetFileAttributeWriteable", [&] { return GetFileAttributeWriteable(Path(), flag); }},
        {"GetFileAttributeHidden", [&] { return GetFileAttributeHidden(Path(), flag); }},
        {"GetFileAttributeArchive", [&] { return GetFileAttributeArchive(Path(), flag); }},
        {"GetFileAttributeDataTime text", [&] { return GetFileAttributeDataTime(Path(), MakeStringPtr("modified"), text); }},
        {"GetFileAttributeDataTime time", [&] { return GetFileAttributeDataTime(Path(), MakeStringPtr("modified"), time); }},
        {"GetFileDataTimeFromTime", [&] { return GetFileDataTimeFromTime(time, text); }},
        {"GetFileAttributeIsNetwork", [&] { return GetFileAttributeIsNetwork(Path(), flag); }},
        {"GetFileAttributeVolumeFileSystem", [&] { return GetFileAttributeVolumeFileSystem(Path(), text); }},
        {"GetFileAttributeVolumeName", [&] { return GetFileAttributeVolumeName(Path(), text); }},
        {"FileDelete", [] { return FileDelete(MakeWStringPtr(L"C:\\nothing-here"), false); }},
        {"FileMoveToTrash", [] { return FileMoveToTrash(MakeWStringPtr(L"C:\\nothing-here"), false); }},
        {"GetFileIcon", [&] { return GetFileIcon(Path(), size, bytes); }},
    };
    for (const UnsupportedCase& c : cases)
        EXPECT_EQ(c.call(), kserr::kNotSupported) << c.operation;
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, L"x");
    EXPECT_EQ(time, 7);
    EXPECT_EQ(bytes, std::vector<unsigned char>{1});
}

TEST(UnsupportedOperations, NoLayoutOffsetYet)
{
    Point offset;
    offset.h = 5;
    offset.v = 6;
    EXPECT_FALSE(GetLayoutOffset(KSHostWindow(), kFMModeBrowse, offset));
    EXPECT_EQ(offset.h, 0);
    EXPECT_EQ(offset.v, 0);
}
