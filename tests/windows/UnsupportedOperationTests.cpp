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
    const UnsupportedCase cases[] = {
        {"SetFileAttributeTag", [] { return SetFileAttributeTag(Path(), MakeWStringPtr(L"Red")); }},
        {"SetFileAttributeTagAdd", [] { return SetFileAttributeTagAdd(Path(), MakeWStringPtr(L"Red")); }},
    };
    for (const UnsupportedCase& c : cases)
        EXPECT_EQ(c.call(), kserr::kNotSupported) << c.operation;
}
