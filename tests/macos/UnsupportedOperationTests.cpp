// The operations the macOS build does not offer answer "not supported" and change nothing.
// A row leaves this table when its operation is built.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "KSErrorCodes.h"
#include "Platform.h"

namespace {

struct UnsupportedCase {
    const char* operation;
    std::function<short()> call;
};

}  // namespace

TEST(UnsupportedOperations, AnswerNotSupported)
{
    bool flag = true;
    const UnsupportedCase cases[] = {
        {"SetFileAttributeArchive", [] { return SetFileAttributeArchive(MakeWStringPtr(L"/"), true); }},
        {"GetFileAttributeArchive", [&] { return GetFileAttributeArchive(MakeWStringPtr(L"/"), flag); }},
    };
    for (const UnsupportedCase& c : cases)
        EXPECT_EQ(c.call(), kserr::kNotSupported) << c.operation;
    EXPECT_TRUE(flag);
}
