#include "kshost/SimulatedUser.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "WinText.h"

namespace kshost {

namespace {

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// How long the user waits for the thread of a window to answer a question: a guard against a hung
// thread, long enough for a busy one on a loaded machine.
const UINT kAnswerGuardMs = 30000;

// The text of a window of another thread, never waiting forever for that thread.
std::wstring TextOf(HWND window)
{
    std::wstring text(4096, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                        kAnswerGuardMs, &length);
    text.resize(std::min(static_cast<size_t>(length), text.size() - 1));
    return text;
}

// The message box's own id for its message.
const int kMessageTextId = 0xFFFF;

std::mutex answeredLock;
std::string answered;

// A thread that looks for this process's message boxes (dialogs without a progress bar) and
// presses the wanted button of each, once it has been on the screen for one look. It keeps a window
// of the host in front meanwhile: a message box is owned by the window in front, which must not be
// another program's (that window may close while the box is shown).
// The answer that types a name: "type:" and the name.
const char* const kTypePrefix = "type:";
// The name fields of the system's dialogs: the file dialogs' (a combo box, or an edit field in
// older layouts) and the folder chooser's.
const int kFileNameCombo = 0x47C;
const int kFileNameEdit = 0x480;
const int kFolderEdit = 0x3744;
// Looks (25 ms apart) a folder chooser's selection must stay the same before it is answered.
const int kSettledLooks = 12;
// Looks after a press before a dialog still shown is pressed again.
const int kPressAgainLooks = 80;

class User {
public:
    explicit User(const std::string& answer) : mAnswer(answer), mLabel(Wide(answer)), mThread([this] { Run(); })
    {
        while (!mReady)  // the host's window is in front before anything is asked
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~User()
    {
        mStop = true;
        mThread.join();
    }

private:
    void Run()
    {
        HWND host = CreateWindowExW(0, L"STATIC", L"Kestrune host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (host)
            SetForegroundWindow(host);
        mReady = true;
        while (!mStop) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            EnumWindows(&User::Look, reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (host)
            DestroyWindow(host);
    }

    static BOOL CALLBACK Look(HWND window, LPARAM self)
    {
        reinterpret_cast<User*>(self)->Consider(window);
        return TRUE;
    }

    void Consider(HWND window)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || ClassOf(window) != L"#32770")
            return;
        if (FindWindowExW(window, nullptr, L"msctls_progress32", nullptr))
            return;
        auto pressed = mPressed.find(window);
        if (pressed != mPressed.end()) {
            // still shown long after its press: the press went unseen (a dialog busy filling
            // itself on a loaded machine), so it is pressed again
            if (++pressed->second < kPressAgainLooks)
                return;
            mPressed.erase(pressed);
        }
        if (!mSeen.insert(window).second && Settled(window))
            Press(window);
    }

    // A folder chooser fills and selects its tree after it is shown: it is answered once its
    // selection has stayed the same for a few looks. Other dialogs are settled at once.
    bool Settled(HWND box)
    {
        HWND tree = nullptr;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM out) {
                if (ClassOf(child) != L"SysTreeView32")
                    return TRUE;
                *reinterpret_cast<HWND*>(out) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&tree));
        if (!tree)
            return true;
        DWORD_PTR selected = 0;
        SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, kAnswerGuardMs, &selected);
        Selection& last = mSelections[box];
        if (last.item != selected) {
            last.item = selected;
            last.looks = 0;
        }
        return ++last.looks >= kSettledLooks;
    }

    void Press(HWND box)
    {
        if (mAnswer.rfind(kTypePrefix, 0) == 0 && !TypeName(box))
            return;
        int id = ButtonId(box);
        HWND button = GetDlgItem(box, id);
        if (!button && mAnswer != "cancel")
            return;
        mPressed[box] = 0;
        {
            std::lock_guard<std::mutex> guard(answeredLock);
            answered = Utf8(TextOf(box)) + "|" + Utf8(TextOf(GetDlgItem(box, kMessageTextId)));
        }
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }

    // Types the answer's text into the dialog's name field: the file dialogs' file name, the folder
    // chooser's edit field, or else its first edit field.
    bool TypeName(HWND box) const
    {
        HWND field = nullptr;
        for (int id : {kFileNameCombo, kFileNameEdit, kFolderEdit})
            if (HWND control = GetDlgItem(box, id))
                if ((field = EditIn(control)) != nullptr)
                    break;
        if (!field && !(field = EditIn(box)))
            return false;
        const std::wstring text = Wide(mAnswer.substr(std::strlen(kTypePrefix)));
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                   kAnswerGuardMs, &ignored) != 0;
    }

    // The window itself when it is an edit field, else its first descendant that is one.
    static HWND EditIn(HWND window)
    {
        if (ClassOf(window) == L"Edit")
            return window;
        HWND found = nullptr;
        EnumChildWindows(
            window,
            [](HWND child, LPARAM out) {
                if (ClassOf(child) != L"Edit")
                    return TRUE;
                *reinterpret_cast<HWND*>(out) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    int ButtonId(HWND box) const
    {
        if (mAnswer == "default" || mAnswer.rfind(kTypePrefix, 0) == 0)
            return GetDlgItem(box, IDOK) ? IDOK : IDYES;
        if (mAnswer == "alternate" || mAnswer == "cancel")
            return IDCANCEL;
        if (mAnswer == "other")
            return IDNO;
        for (int id : {IDOK, IDYES, IDCANCEL, IDNO})
            if (HWND button = GetDlgItem(box, id))
                if (WithoutMnemonic(TextOf(button)) == mLabel)
                    return id;
        return 0;
    }

    // A button's label as shown: "&Yes" reads "Yes".
    static std::wstring WithoutMnemonic(std::wstring label)
    {
        label.erase(std::remove(label.begin(), label.end(), L'&'), label.end());
        return label;
    }

    const std::string mAnswer;
    const std::wstring mLabel;
    struct Selection {
        DWORD_PTR item = 0;
        int looks = 0;
    };
    std::set<HWND> mSeen;
    std::map<HWND, Selection> mSelections;
    std::map<HWND, int> mPressed;  // looks since each press
    std::atomic<bool> mReady{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

std::mutex userLock;
std::unique_ptr<User> user;

}  // namespace

std::string LastAnsweredAlert()
{
    std::lock_guard<std::mutex> guard(answeredLock);
    return answered;
}

void AnswerAlerts(const std::string& answer)
{
    std::lock_guard<std::mutex> guard(userLock);
    user.reset();
    if (!answer.empty())
        user.reset(new User(answer));
}

void AnswerPanels(const std::string&) {}

}  // namespace kshost

#else

#include <cstdlib>

namespace kshost {

std::string LastAnsweredAlert()
{
    return std::string();
}

void AnswerAlerts(const std::string& answer)
{
    if (answer.empty())
        unsetenv("KESTRUNE_ALERT_ANSWER");
    else
        setenv("KESTRUNE_ALERT_ANSWER", answer.c_str(), 1);
}

void AnswerPanels(const std::string& answer)
{
    if (answer.empty())
        unsetenv("KESTRUNE_PANEL_ANSWER");
    else
        setenv("KESTRUNE_PANEL_ANSWER", answer.c_str(), 1);
}

}  // namespace kshost

#endif
