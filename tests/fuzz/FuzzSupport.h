// What the fuzz targets share: the fuzzer's bytes as the texts a host hands over, and the plug-in
// started in the fuzzing process for the targets that call through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The bytes as UTF-8 where they are; a byte that begins no valid sequence stands for itself, and
// three-byte sequences may give lone surrogates, as a host text may hold them.
std::wstring FuzzWideText(const uint8_t* data, size_t size);

// Starts the plug-in once, as a desktop host starts it, with a home folder and a current database
// file of its own in a temporary folder (removed when the process ends), and its log switched off.
// Answers the folder of the database file.
std::filesystem::path StartPluginForFuzzing();

// Stops the process on a broken promise of the code under test, so the fuzzer keeps the input.
void FuzzExpect(bool holds, const char* what);
