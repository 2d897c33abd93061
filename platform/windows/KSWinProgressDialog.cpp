// The status dialog's progress window: the shell's own progress dialog. One at a time; created on
// the calling thread, whose COM the host provides.
#include <cstdint>

#include "KSErrorCodes.h"
#include "KSWindows.h"

#include <shlobj.h>

#include "Platform.h"

namespace {

// Null while no dialog is held; each public function tests it first.
IProgressDialog* progressDialog = nullptr;
uint32_t progressTotal = 0;

// Keeps the HRESULT's code and drops its severity and facility: 0x80070005 gives 5, and S_OK gives
// 0.
short LowBits(HRESULT result)
{
    return static_cast<short>(static_cast<uint32_t>(result) & 0xFFFF);
}

bool UserCancelled()
{
    return progressDialog->HasUserCancelled() != FALSE;
}

// Needs a dialog to be held. Clearing the pointer is what lets DisplayProgressDialog open another.
void CloseDialog()
{
    progressDialog->StopProgressDialog();
    progressDialog->Release();
    progressDialog = nullptr;
}

}  // namespace

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    if (progressDialog)
        return kserr::kProgressWindowOpen;
    progressTotal = static_cast<uint32_t>(maximum);
    HWND owner = GetForegroundWindow();
    void* dialog = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ProgressDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IProgressDialog, &dialog);
    if (FAILED(result))
        return LowBits(result);
    progressDialog = static_cast<IProgressDialog*>(dialog);
    result = progressDialog->SetTitle(title.c_str());
    if (FAILED(result))
        return LowBits(result);
    result = progressDialog->SetLine(2, text.c_str(), FALSE, nullptr);
    if (FAILED(result))
        return LowBits(result);
    DWORD flags = 0;
    if (!canCancel)
        flags |= PROGDLG_NOCANCEL;
    // With no total to measure against, the bar moves without showing a fraction.
    if (progressTotal == 0)
        flags |= PROGDLG_MARQUEEPROGRESS;
    return LowBits(progressDialog->StartProgressDialog(owner, nullptr, flags, nullptr));
}

short UpdateProgressDialog(long total)
{
    if (!progressDialog)
        return kserr::kNoProgressWindow;
    // Only stored here; the bar takes it up with the next value.
    progressTotal = static_cast<uint32_t>(total);
    return 0;
}

// Cancel, or a value past the total, closes the dialog.
short UpdateProgressDialog(long value, const std::wstring& text)
{
    if (!progressDialog)
        return kserr::kNoProgressWindow;
    bool cancelled = UserCancelled();
    // The comparison is unsigned: with a total of 100, a value of 100 keeps the dialog open and
    // 101 closes it, as does -1, which wraps to 4294967295.
    if (cancelled || static_cast<uint32_t>(value) > progressTotal) {
        CloseDialog();
        return cancelled ? kserr::kUserCancelled : kserr::kNoError;
    }
    if (!text.empty() && FAILED(progressDialog->SetLine(2, text.c_str(), FALSE, nullptr)))
        return 0;
    HRESULT result = progressDialog->SetProgress(static_cast<DWORD>(value), progressTotal);
    // S_FALSE is a success too, but LowBits would turn it into 1 instead of 0.
    return result == S_OK || result == S_FALSE ? 0 : LowBits(result);
}

short HideProgressDialog()
{
    if (!progressDialog)
        return 0;
    // Asked before CloseDialog, which clears the pointer this question goes through.
    bool cancelled = UserCancelled();
    CloseDialog();
    return cancelled ? kserr::kUserCancelled : kserr::kNoError;
}
