// Every operation of the table of Platform.h exists in this build: taking each row's address
// makes a missing one fail the link of this program.
#include <vector>

#include <gtest/gtest.h>

#include "Platform.h"

namespace {

using AnyFunction = void (*)();

struct Operations {
    template <class Function>
    void Add(Function* function)
    {
        all.push_back(reinterpret_cast<AnyFunction>(function));
    }
    std::vector<AnyFunction> all;
};

Operations EveryOperation()
{
    Operations o;
#define KS_SERVICE(result, name, parameters) o.Add<result parameters>(name);
#define KS_OPERATION(result, name, label, parameters, arguments, recorded) o.Add<result parameters>(name);
#include "KSPlatformOperations.def"
#undef KS_SERVICE
#undef KS_OPERATION
    return o;
}

}  // namespace

TEST(PlatformInterface, EveryOperationIsLinked)
{
    const Operations operations = EveryOperation();
    EXPECT_FALSE(operations.all.empty());
    for (AnyFunction function : operations.all)
        EXPECT_NE(function, nullptr);
}
