// The status dialog's settings and state; one instance.
#pragma once

#include <string>

#include "KSInstanceSlot.h"

// Holds the status dialog's texts, modes and position, with a slot for the single instance. The
// initial values give a new object a complete state: not shown, cancelling allowed, position 0.
class KSStatusDialog {
public:
    KSStatusDialog();
    virtual ~KSStatusDialog();

    // Call this before Instance.
    static void CreateInstance();
    static void DestroyInstance();
    static KSStatusDialog& Instance();

    bool IsShown() const { return mShown; }

private:
    static KSInstanceSlot<KSStatusDialog> sKSStatusDialog;

    std::wstring mTitle;
    bool mAllowCancel = true;
    std::wstring mCancelLabel = L"Cancel";
    std::string mTextMode = "autoText";
    std::wstring mCustomText;
    std::string mProgressMode = "showInfinity";
    long mPosition = 0;
    bool mShown = false;
};
