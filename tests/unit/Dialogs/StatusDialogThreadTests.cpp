// The status dialog used from several threads at once, over the real progress window (none open).
#include <thread>
#include <vector>

#include "KSStatusDialog.h"
#include "UnitTestSupport.h"

TEST_F(PluginUnitTest, StatusDialogStepsFromSeveralThreadsAreAllCounted)
{
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    const int threads = 8, steps = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&dialog] {
            for (int i = 0; i < steps; ++i)
                dialog.UpdateStatus(-1, L"item");
        });
    // settings change and are read meanwhile
    std::thread setup([&dialog] {
        for (int i = 0; i < 2000; ++i) {
            dialog.SetupStatus(i % 2 ? L"Copying" : L"Moving", L"", L"", i % 2 ? L"combinedText" : L"autoText",
                               i % 2 ? L"Please wait" : L"One moment", L"");
            EXPECT_FALSE(dialog.Title().empty());
            EXPECT_FALSE(dialog.CustomText().empty());
        }
    });
    for (std::thread& worker : workers)
        worker.join();
    setup.join();
    EXPECT_EQ(dialog.Position(), static_cast<long>(threads) * steps);
}
