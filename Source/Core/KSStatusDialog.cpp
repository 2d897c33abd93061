/*
 * Holds the progress dialog's settings and position, and drives the platform's dialog with them.
 * SetupStatus only stores settings; CreateStatus shows the dialog with them, SetProgressTotal sets
 * the range, UpdateStatus moves it and HideStatus closes it. Long-running work calls
 * ProgressStepCancelled for each step and learns from it whether the user cancelled.
 */
#include "KSStatusDialog.h"

#include "KSErrorCodes.h"
#include "KSHostFacts.h"
#include "KSStringCompare.h"
#include "KSTexts.h"
#include "Platform.h"

KSInstanceSlot<KSStatusDialog> KSStatusDialog::sKSStatusDialog;

KSStatusDialog::KSStatusDialog() = default;
KSStatusDialog::~KSStatusDialog() = default;

void KSStatusDialog::CreateInstance()
{
    sKSStatusDialog.Create(new KSStatusDialog());
}

void KSStatusDialog::DestroyInstance()
{
    sKSStatusDialog.Destroy();
}

KSStatusDialog& KSStatusDialog::Instance()
{
    return sKSStatusDialog.Get(kstext::kNoDropzoneManager);
}

namespace {

const wchar_t* const kLeaveUnchanged = L"0";

bool IsWord(const std::wstring& text, const char* word)
{
    return EqualsIgnoringCase(wstring_to_utf8(text), word);
}

// A text that sets a setting: neither "0" nor empty.
bool Sets(const std::wstring& text)
{
    return !text.empty() && text != kLeaveUnchanged;
}

}  // namespace

bool KSStatusDialog::DisabledOnServer()
{
    // The flag is only ever raised here, so once a call has found a server host, the dialog stays
    // disabled.
    if (RunningOnServer())
        mDisabled = true;
    return mDisabled;
}

// Settings last from call to call, so a caller can change one and pass "0" for the rest. An
// unknown word for the text mode or progress units also keeps the current value.
short KSStatusDialog::SetupStatus(const std::wstring& dialogTitle, const std::wstring& allowCancel,
                                  const std::wstring& cancelButtonLabel, const std::wstring& textMode,
                                  const std::wstring& customText, const std::wstring& progressUnits)
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    if (Sets(dialogTitle))
        mTitle = dialogTitle;
    // Only "0" keeps the current value here: an empty text, like any word other than
    // allowCancelOn, turns cancelling off.
    if (allowCancel != kLeaveUnchanged)
        mAllowCancel = IsWord(allowCancel, "allowCancelOn");
    if (Sets(cancelButtonLabel))
        mCancelLabel = cancelButtonLabel;
    if (IsWord(textMode, "autoText"))
        mTextMode = kAutoText;
    else if (IsWord(textMode, "customText"))
        mTextMode = kCustomText;
    else if (IsWord(textMode, "combinedText"))
        mTextMode = kCombinedText;
    if (Sets(customText))
        mCustomText = customText;
    if (IsWord(progressUnits, "showInfinity"))
        mProgressMode = kShowInfinity;
    else if (IsWord(progressUnits, "showProgress"))
        mProgressMode = kShowProgress;
    // Comes last so that it overrides the caller's wish on platforms whose window loses its cancel
    // button after setup.
    if (!ProgressWindowKeepsCancelAfterSetup())
        mAllowCancel = false;
    return kserr::kNoError;
}

short KSStatusDialog::CreateStatus()
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    mPosition = 0;
    // In automatic mode the dialog opens without text, as the text arrives with the updates;
    // combined mode opens with the custom part alone.
    std::wstring text = mTextMode == kAutoText ? std::wstring() : mCustomText;
    DisplayProgressDialog(mTitle, text, mProgressMode == kShowProgress ? 1 : 0, mAllowCancel);
    mShown = true;
    return kserr::kNoError;
}

short KSStatusDialog::HideStatus()
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    HideProgressDialog();
    mShown = false;
    return kserr::kNoError;
}

short KSStatusDialog::SetProgressTotal(long total)
{
    if (mDisabled)
        return kserr::kNotSupported;
    // Without a progress range the total is ignored and the call still succeeds. Otherwise
    // counting restarts, so steps are measured against the new total.
    if (mProgressMode == kShowProgress) {
        mPosition = 0;
        UpdateProgressDialog(total);
    }
    return kserr::kNoError;
}

short KSStatusDialog::UpdateStatus(long position, const std::wstring& text)
{
    // -1 means one step on: after position 7, a call with -1 shows 8.
    if (position == -1)
        ++mPosition;
    else
        mPosition = position;
    std::wstring shown = text;
    // Custom mode ignores the caller's text; combined mode puts the custom text on a line above
    // it. Automatic mode shows the caller's text as it is.
    if (mTextMode == kCustomText)
        shown = mCustomText;
    else if (mTextMode == kCombinedText)
        shown = mCustomText + L"\r" + text;
    return UpdateProgressDialog(mPosition, shown);
}

// The server test comes before Instance, which throws when no dialog object exists. A dialog that
// isn't shown is not updated, so its position doesn't advance and the work goes on.
bool ProgressStepCancelled(const std::wstring& text)
{
    if (RunningOnServer())
        return false;
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    return dialog.IsShown() && dialog.UpdateStatus(-1, text) == kserr::kUserCancelled;
}
