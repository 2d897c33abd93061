// The progress window's operations until the macOS progress window exists: no window is ever
// open, so each answers 112.
#include "KSErrorCodes.h"
#include "Platform.h"

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    (void)title;
    (void)text;
    (void)maximum;
    (void)canCancel;
    return kserr::kNoProgressWindow;
}

short UpdateProgressDialog(long total)
{
    (void)total;
    return kserr::kNoProgressWindow;
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    (void)value;
    (void)text;
    return kserr::kNoProgressWindow;
}

short HideProgressDialog()
{
    return kserr::kNoProgressWindow;
}
