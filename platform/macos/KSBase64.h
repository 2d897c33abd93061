// Base64 texts (RFC 4648), in the standard or the URL-safe alphabet.
#pragma once

#include <string>
#include <vector>

#include "Platform.h"

// Padded with "="; URL-safe writes "-" and "_" for "+" and "/".
StringPtr Base64_Encode(std::vector<unsigned char> data, bool urlSafe);
// Either alphabet, blanks around it and padding ignored; empty when a character is no Base64.
std::vector<unsigned char> Base64_Decode(StringPtr text);
std::vector<unsigned char> Base64_Decode(const std::string& text);
