// The tree the listing and search benchmarks walk.
#pragma once

#include <filesystem>

// `entries` entries below `root`, 1 folder in 50: top folders of 49 inner folders each, and the
// files spread over all of them; names of five kinds, sizes from 0 to 2,000 bytes (sparse files,
// written in no time).
void MakeListingTree(const std::filesystem::path& root, int entries);
