// The status dialog's settings and state; one instance, safe to use from several threads. The
// window itself is the platform's progress window, called without the lock held.
#pragma once

#include <mutex>
#include <string>

#include "KSInstanceSlot.h"

class KSStatusDialog {
public:
    enum TextMode { kAutoText = 0, kCustomText = 1, kCombinedText = 2 };
    enum ProgressMode { kShowInfinity = 0, kShowProgress = 1 };

    KSStatusDialog();
    virtual ~KSStatusDialog();

    static void CreateInstance();
    static void DestroyInstance();
    static KSStatusDialog& Instance();

    // Applies the settings of a status dialog set-up, in their order: title, allowCancel, cancel
    // button label, text mode, custom text, progress units. "0" leaves a setting unchanged.
    // 0, or -15 on a server host.
    short SetupStatus(const std::wstring& dialogTitle, const std::wstring& allowCancel,
                      const std::wstring& cancelButtonLabel, const std::wstring& textMode,
                      const std::wstring& customText, const std::wstring& progressUnits);
    // Opens the window; 0, or -15 on a server host.
    short CreateStatus();
    // Closes the window; 0, or -15 on a server host.
    short HideStatus();
    // The number of steps of the operation that follows; 0, or -15 on a server host.
    short SetProgressTotal(long total);
    // Moves to `position` (-1: one step on) with `text`; the progress window's answer: 0, 112 when
    // no window is open, 1 when the user cancelled.
    short UpdateStatus(long position, const std::wstring& text);
    bool IsShown() const;

    std::wstring Title() const;
    bool AllowsCancel() const;
    std::wstring CancelButtonLabel() const;
    TextMode GetTextMode() const;
    std::wstring CustomText() const;
    ProgressMode GetProgressMode() const;
    long Position() const;

private:
    static KSInstanceSlot<KSStatusDialog> sKSStatusDialog;

    // Marks the dialog disabled for good on a server host; answers whether it is disabled.
    bool DisabledOnServer();

    mutable std::mutex mLock;  // guards every field below
    bool mDisabled = false;
    bool mShown = false;
    long mPosition = 0;
    std::wstring mTitle;
    bool mAllowCancel = true;
    std::wstring mCancelLabel = L"Cancel";
    TextMode mTextMode = kAutoText;
    std::wstring mCustomText;
    ProgressMode mProgressMode = kShowInfinity;
};

// One progress step of a multi-item operation: when no server host runs the plug-in and the
// window is shown, moves it one step on with `text`; true when the user cancelled.
bool ProgressStepCancelled(const std::wstring& text = std::wstring());
