// The message box that asks the replace and delete confirmations, its buttons relabelled with the
// caller's texts by a hook that runs when the box is activated.
#include "KSWindows.h"

#include "Platform.h"

namespace {

// The labels of the first, second and third button, for the hook; they keep their last values.
std::wstring buttonLabels[3];
HHOOK dialogHook = nullptr;

void Relabel(HWND box, int id, const std::wstring& label)
{
    SetDlgItemTextW(box, id, label.c_str());
}

LRESULT CALLBACK DialogButtonHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HCBT_ACTIVATE) {
        CallNextHookEx(dialogHook, code, wParam, lParam);
        return 0;
    }
    HWND box = reinterpret_cast<HWND>(wParam);
    if (GetDlgItem(box, IDOK))
        Relabel(box, IDOK, buttonLabels[0]);
    else if (GetDlgItem(box, IDYES))
        Relabel(box, IDYES, buttonLabels[0]);
    if (GetDlgItem(box, IDCANCEL))
        Relabel(box, IDCANCEL, buttonLabels[1]);
    if (GetDlgItem(box, IDNO))
        Relabel(box, IDNO, buttonLabels[2]);
    UnhookWindowsHookEx(dialogHook);
    dialogHook = nullptr;
    return 0;
}

// The foreground window when it is one of this process's (the host's); another program's window
// must not own the box, or its closing would take the box with it.
HWND OwnerWindow()
{
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground)
        GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId() ? foreground : nullptr;
}

UINT BoxType()
{
    if (buttonLabels[1].empty())
        return MB_OK;
    return buttonLabels[2].empty() ? MB_OKCANCEL : MB_YESNOCANCEL;
}

}  // namespace

short DisplayDialog(WStringPtr title, WStringPtr message, WStringPtr defaultButton, WStringPtr alternateButton,
                    WStringPtr otherButton)
{
    buttonLabels[0] = defaultButton ? *defaultButton : std::wstring();
    buttonLabels[1] = alternateButton ? *alternateButton : std::wstring();
    buttonLabels[2] = otherButton ? *otherButton : std::wstring();
    dialogHook = SetWindowsHookExW(WH_CBT, DialogButtonHookProc, nullptr, GetCurrentThreadId());
    const std::wstring text = message ? *message : std::wstring();
    const std::wstring caption = title ? *title : std::wstring();
    switch (MessageBoxW(OwnerWindow(), text.c_str(), caption.c_str(), BoxType())) {
    case IDOK:
    case IDYES:
        return 1;
    case IDCANCEL:
        return 2;
    case IDNO:
        return 3;
    default:
        return 0;
    }
}
