// The macOS host path texts ("filemac:/<volume>/<path inside the volume>"), with the boot
// volume's display name given.
#pragma once

#include <string>

bool GetTextAsFilePath(std::wstring& native, const std::wstring& text, unsigned flags, const std::wstring& bootVolume);
bool GetFilePathAsFileRef(std::wstring& reference, const std::wstring& path, const std::wstring& bootVolume);
