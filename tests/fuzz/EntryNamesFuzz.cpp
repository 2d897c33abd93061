// Archive entry names as an extraction judges them: a name that is neither passed over nor
// refused writes inside the destination folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "FuzzSupport.h"
#include "KSEntryNames.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const fs::path& Destination()
{
    // Made once for the process under a random name, so parallel fuzzers do not share a folder.
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / fs::unique_path("kestrune-fuzz-%%%%-%%%%");
        fs::create_directories(made / "inside");
        return made;
    }();
    return folder;
}

struct RemoveDestination {
    ~RemoveDestination()
    {
        boost::system::error_code ignored;
        fs::remove_all(Destination(), ignored);
    }
} removeDestination;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    // The result is dropped; the call is there to run the conversion on arbitrary names.
    EntryNameOfRelativePath(fs::path(utf8_to_wstring(name)));
    // judged as the extraction judges it
    const std::string below = NameBelowDestination(name);
    // An equal size is taken below to mean that no part of the name was removed.
    const fs::path relative(utf8_to_wstring(below));
    fs::path target = Destination() / (below.size() == name.size() ? relative : fs::path(utf8_to_wstring(name)));
    target.make_preferred();
    // Only names an extraction would write go on: not passed over, not rooted, and found inside by
    // at least one of the two tests.
    if (IsPassedOverWhenExtracting(name) || IsRootedName(below) ||
        !(StaysInside(relative) || LiesInside(target, Destination())))
        return 0;
    const fs::path full = below.size() == name.size() ? target : Destination() / relative;
    // Resolves dot parts in the text alone, without the disk: "a/../b.txt" ends as "b.txt"
    // directly under the destination.
    const fs::path written = full.lexically_normal();
    // The added slash keeps out a sibling folder whose name merely begins with the destination's.
    FuzzExpect(written.string().rfind(Destination().string() + "/", 0) == 0, "an accepted name writes inside");
    return 0;
}
