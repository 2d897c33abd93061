// A temporary folder that the test owns.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include <boost/filesystem/operations.hpp>

// Makes a new folder under the system's temporary folder and removes it with its contents when the
// object goes. The name joins a clock count and a running number, so two folders made in the same
// tick still differ. Copying is ruled out, as each copy would remove the same folder.
class TestFolder {
public:
    TestFolder()
    {
        static std::atomic<unsigned> made{0};
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = boost::filesystem::temp_directory_path() /
                ("kestrune-test-" + std::to_string(now) + "-" + std::to_string(made++));
        boost::filesystem::create_directories(mPath);
    }
    ~TestFolder()
    {
        boost::system::error_code ignored;
        // A test may have taken the folder's permissions away, and without them its contents could
        // not be removed.
        boost::filesystem::permissions(mPath, boost::filesystem::owner_all, ignored);
        boost::filesystem::remove_all(mPath, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const boost::filesystem::path& Path() const { return mPath; }

private:
    boost::filesystem::path mPath;
};
