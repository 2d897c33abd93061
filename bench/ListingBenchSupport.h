// What the listing and search benchmarks share: the tree they walk, and the lines a command prints.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// `entries` entries below `root`, 1 folder in 50: top folders of 49 inner folders each, and the
// files spread over all of them; names of five kinds, sizes from 0 to 2,000 bytes (sparse files,
// written in no time).
void MakeListingTree(const std::filesystem::path& root, int entries);

// The number of lines a shell command prints on its standard output.
size_t CountLines(const std::string& command);
