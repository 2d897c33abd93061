// Output files on Windows: created with read and write access, emptied when they exist.
#include <cstdio>

#include "Platform.h"

std::FILE* CreateOutputFile(const std::wstring& path)
{
    return _wfopen(path.c_str(), L"w+bN");
}
