// What the listing and search benchmarks share: the tree they walk, and the lines a command prints.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// `entries` entries below `root`, 1 folder in 50: top folders of 49 inner folders each, and the
// files spread over all of them; names of five kinds, sizes from 0 to 2,000 bytes (sparse files,
// written in no time).
void MakeListingTree(const std::filesystem::path& root, int entries);

// `levels` folders named "d" one inside the other below `root`, each holding a file "f" of one
// byte, made relative to each open folder.
void MakeChain(const std::filesystem::path& root, int levels);

// The depths of the chains the benchmarks list and search.
constexpr int kChainLevels[] = {500, 1000, 2000};

// The number of lines a shell command prints on its standard output.
size_t CountLines(const std::string& command);
