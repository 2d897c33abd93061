// The encoding in which text files are written, and conversions between encodings.
#pragma once

#include <string>

// Makes `name` the writing encoding when the converter knows it; answers 0, or -1 (unchanged).
int SetTextEncoding(const std::string& name);
std::string GetTextEncoding();
