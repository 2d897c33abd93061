// Attribute words and values of Kestr_SetAttribute and Kestr_GetAttribute, called in this process
// as the host calls them, on a file or a folder made afresh for every input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "KSFunctionDeclarations.h"
#include "kshost/HostSimulator.h"

namespace fs = std::filesystem;

namespace {

fs::path gFolder;

// The item the calls name: a file, or a folder holding a file.
// Everything below `folder` made writeable again (a read-only flag may have been set), then removed.
void Clear(const fs::path& folder)
{
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
    fs::remove_all(folder, ignored);
}

fs::path MakeItem(bool folder)
{
    Clear(gFolder / "work");
    fs::create_directories(gFolder / "work");
    const fs::path item = gFolder / "work" / (folder ? "Folder" : "item.txt");
    const fs::path file = folder ? item / "inner.txt" : item;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    return item;
}

kshost::Value ValueOf(uint8_t kind, const std::string& text)
{
    switch (kind % 3) {
    case 0:
        return kshost::Value::Text(text);
    case 1:
        return kshost::Value::Number(std::strtod(text.c_str(), nullptr));
    default:
        return kshost::Value::TimeStamp(text);
    }
}

void Call(fmx::errcode (*function)(fmx::int16, const fmx::ExprEnv&, const fmx::DataVect&, fmx::Data&),
          const std::vector<kshost::Value>& args)
{
    fmx::DataVectUniquePtr parameters = kshost::MakeParameters(args);
    fmx::ExprEnvUniquePtr environment;
    fmx::DataUniquePtr result;
    function(0, *environment, *parameters, *result);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFolder = StartPluginForFuzzing();
    return 0;
}

// The first byte chooses the item and the value's kind; the word runs to the first line feed,
// the value after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\n');
    const std::string word = rest.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : rest.substr(split + 1);
    const std::string item = MakeItem((data[0] & 4u) != 0).string();
    Call(Kestr_SetAttribute, {kshost::Value::Text(item), kshost::Value::Text(word), ValueOf(data[0], value)});
    Call(Kestr_GetAttribute, {kshost::Value::Text(item), kshost::Value::Text(word)});
    return 0;
}
