/*
 * Holds the settings of the progress window and drives that window. SetupStatus records the
 * settings, CreateStatus hands them to the platform as they stand at that moment, and UpdateStatus
 * moves the position and sends it with the text that the text mode calls for. The settings
 * therefore have to be made before the window is opened. Fields are read and written under mLock,
 * which is released before the window is opened, updated or closed.
 */
#include "KSStatusDialog.h"

#include "KSErrorCodes.h"
#include "KSFileMakerPlugin.h"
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

// Call it without mLock held: it takes the lock itself, and a std::mutex locked twice by one
// thread is undefined behaviour. That is why the callers lock only after it has returned.
bool KSStatusDialog::DisabledOnServer()
{
    bool server = KSFileMakerPlugin::Instance().running_on_server();
    std::lock_guard<std::mutex> lock(mLock);
    if (server)
        mDisabled = true;
    return mDisabled;
}

short KSStatusDialog::SetupStatus(const std::wstring& dialogTitle, const std::wstring& allowCancel,
                                  const std::wstring& cancelButtonLabel, const std::wstring& textMode,
                                  const std::wstring& customText, const std::wstring& progressUnits)
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    const bool keepsCancel = ProgressWindowKeepsCancelAfterSetup();
    std::lock_guard<std::mutex> lock(mLock);
    if (Sets(dialogTitle))
        mTitle = dialogTitle;
    // Only "0" keeps the old value here. An empty text or any other word turns cancelling off,
    // whereas an empty title or label changes nothing.
    if (allowCancel != kLeaveUnchanged)
        mAllowCancel = IsWord(allowCancel, "allowCancelOn");
    if (Sets(cancelButtonLabel))
        mCancelLabel = cancelButtonLabel;
    // A word that is none of the three, "0" included, leaves the mode as it is.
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
    // Has to follow the allowCancel step, because it overrides it: where the window does not keep
    // its cancel button, the setting ends up false even for "allowCancelOn".
    if (!keepsCancel)
        mAllowCancel = false;
    return kserr::kNoError;
}

short KSStatusDialog::CreateStatus()
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    std::wstring title, text;
    long maximum = 0;
    bool allowCancel = false;
    {
        // Copying everything in one locked block keeps a SetupStatus on another thread from mixing
        // old and new settings in one window.
        std::lock_guard<std::mutex> lock(mLock);
        mPosition = 0;
        title = mTitle;
        text = mTextMode == kAutoText ? std::wstring() : mCustomText;
        // Nonzero only in showProgress mode; the number of steps is given later through
        // SetProgressTotal.
        maximum = mProgressMode == kShowProgress ? 1 : 0;
        allowCancel = mAllowCancel;
    }
    DisplayProgressDialog(title, text, maximum, allowCancel);
    std::lock_guard<std::mutex> lock(mLock);
    // Set only once the window call has returned; until then ProgressStepCancelled takes no steps.
    mShown = true;
    return kserr::kNoError;
}

short KSStatusDialog::HideStatus()
{
    if (DisabledOnServer())
        return kserr::kNotSupported;
    HideProgressDialog();
    std::lock_guard<std::mutex> lock(mLock);
    mShown = false;
    return kserr::kNoError;
}

short KSStatusDialog::SetProgressTotal(long total)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mDisabled)
            return kserr::kNotSupported;
        // In showInfinity mode the total is dropped, the position stays and the call still
        // succeeds.
        if (mProgressMode != kShowProgress)
            return kserr::kNoError;
        mPosition = 0;
    }
    UpdateProgressDialog(total);
    return kserr::kNoError;
}

short KSStatusDialog::UpdateStatus(long position, const std::wstring& text)
{
    long now = 0;
    std::wstring shown;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // From position 4, -1 leads to 5; other values, 0 included, are taken as they are.
        if (position == -1)
            ++mPosition;
        else
            mPosition = position;
        // Position and text are settled under one lock, so another thread's step cannot change
        // what this call sends.
        now = mPosition;
        // With custom text "Export" and `text` "file 3", combined mode shows "Export", a carriage
        // return and "file 3"; custom mode ignores `text`.
        if (mTextMode == kCustomText)
            shown = mCustomText;
        else if (mTextMode == kCombinedText)
            shown = mCustomText + L"\r" + text;
        else
            shown = text;
    }
    return UpdateProgressDialog(now, shown);
}

bool KSStatusDialog::IsShown() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mShown;
}

std::wstring KSStatusDialog::Title() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTitle;
}

bool KSStatusDialog::AllowsCancel() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAllowCancel;
}

std::wstring KSStatusDialog::CancelButtonLabel() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCancelLabel;
}

KSStatusDialog::TextMode KSStatusDialog::GetTextMode() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTextMode;
}

std::wstring KSStatusDialog::CustomText() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCustomText;
}

KSStatusDialog::ProgressMode KSStatusDialog::GetProgressMode() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mProgressMode;
}

long KSStatusDialog::Position() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPosition;
}

bool ProgressStepCancelled(const std::wstring& text)
{
    if (KSFileMakerPlugin::Instance().running_on_server())
        return false;
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    // IsShown is tested first, so a hidden dialog does not move its position. An answer other than
    // kUserCancelled lets the operation go on.
    return dialog.IsShown() && dialog.UpdateStatus(-1, text) == kserr::kUserCancelled;
}
