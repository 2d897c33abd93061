#include "KSStatusDialog.h"

#include "KSFileMakerPlugin.h"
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

bool KSStatusDialog::DisabledOnServer()
{
    if (KSFileMakerPlugin::Instance().running_on_server())
        mDisabled = true;
    return mDisabled;
}

short KSStatusDialog::CreateStatus()
{
    if (DisabledOnServer())
        return -15;
    mPosition = 0;
    std::wstring text = mTextMode == kAutoText ? std::wstring() : mCustomText;
    DisplayProgressDialog(mTitle, text, mProgressMode == kShowProgress ? 1 : 0, mAllowCancel);
    mShown = true;
    return 0;
}

short KSStatusDialog::HideStatus()
{
    if (DisabledOnServer())
        return -15;
    HideProgressDialog();
    mShown = false;
    return 0;
}

short KSStatusDialog::SetProgressTotal(long total)
{
    if (mDisabled)
        return -15;
    if (mProgressMode == kShowProgress) {
        mPosition = 0;
        UpdateProgressDialog(total);
    }
    return 0;
}

short KSStatusDialog::UpdateStatus(long position, const std::wstring& text)
{
    if (position == -1)
        ++mPosition;
    else
        mPosition = position;
    std::wstring shown = text;
    if (mTextMode == kCustomText)
        shown = mCustomText;
    else if (mTextMode == kCombinedText)
        shown = mCustomText + L"\r" + text;
    return UpdateProgressDialog(mPosition, shown);
}
