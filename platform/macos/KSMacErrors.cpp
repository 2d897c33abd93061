// System error numbers of the macOS platform operations (Cocoa error codes, OSStatus, errno) as
// plug-in codes.
#include <map>

#include "Platform.h"

short GetErrorFromSystemErrorCode(int systemError)
{
    // filled once, before the first lookup answers, whichever host thread gets here first
    static const std::map<int, short> table = {
        {0, 0},       {-5000, -58}, {513, -58},   {-54, -58},   {-37, -53},     {-43, -53}, {4, -53},
        {-45, -59},   {-128, -72},  {-1417, -79}, {3328, -49},  {-25310, -81},  {-48, -75},
    };
    auto it = table.find(systemError);
    return it == table.end() ? -99 : it->second;
}
