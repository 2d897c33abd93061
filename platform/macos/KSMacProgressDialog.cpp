// The progress window's operations until the macOS progress window exists: no window is ever
// open, so each answers 112.
#include "Platform.h"

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    (void)title;
    (void)text;
    (void)maximum;
    (void)canCancel;
    return 112;
}

short UpdateProgressDialog(long total)
{
    (void)total;
    return 112;
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    (void)value;
    (void)text;
    return 112;
}

short HideProgressDialog()
{
    return 112;
}
