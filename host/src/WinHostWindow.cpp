/*
 * Builds a real top-level window, optionally with a nested frame and layout view, and sends it
 * synthetic scroll bar states and file drops. The constructor registers the classes and creates
 * the windows, and scroll bars follow on first use. A drop travels as a WM_DROPFILES message to
 * the window's procedure, which counts it in the window's user data. Drop compares that count
 * before and after sending, so it can tell whether the message got as far as the host's own
 * procedure.
 */
#include "kshost/WinHostWindow.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace kshost {

namespace {

const wchar_t* const kFrameClass = L"AfxFrameOrView140u";
const wchar_t* const kLayoutViewClass = L"AfxWnd140u";
const int kBarThickness = 16;

// The host's own procedure: it takes the drops that reach it.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // DragFinish frees the memory that Drop allocated, so whoever handles the message owns the
    // handle. The count sits in the window's user data because this free function has no pointer
    // to the object.
    if (message == WM_DROPFILES) {
        SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    RegisterClassW(&windowClass);  // a class registered before stays as it is
}

HWND Child(const wchar_t* windowClass, DWORD style, int x, int y, int width, int height, HWND parent)
{
    return CreateWindowExW(0, windowClass, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

struct WinHostWindow::Windows {
    HWND window = nullptr;
    HWND layoutView = nullptr;
    HWND bars[2] = {nullptr, nullptr};  // horizontal, vertical
    int width = 0;
    int height = 0;
};

WinHostWindow::WinHostWindow(const std::wstring& windowClass, int width, int height, bool layout)
    : mWindows(new Windows)
{
    Register(windowClass.c_str(), &HostWindowProc);
    Register(kFrameClass, &DefWindowProcW);
    Register(kLayoutViewClass, &DefWindowProcW);
    const DWORD style = WS_OVERLAPPEDWINDOW;
    // The rectangle starts as the client area and grows outward by the borders and caption. Left
    // and top turn negative, so the outer size must be taken as differences.
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    mWindows->width = width;
    mWindows->height = height;
    mWindows->window = CreateWindowExW(0, windowClass.c_str(), L"Kestrune host", style, 0, 0, frame.right - frame.left,
                                     frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!mWindows->window)
        return;
    if (layout) {
        HWND content = Child(kFrameClass, 0, 0, 0, width, height, mWindows->window);
        mWindows->layoutView = Child(kLayoutViewClass, 0, 0, 0, width, height, content);
    }
    ShowWindow(mWindows->window, SW_SHOWNOACTIVATE);
}

WinHostWindow::~WinHostWindow()
{
    // Destroying the top-level window destroys its children too, so the layout view and the bars
    // need no calls of their own.
    if (mWindows->window)
        DestroyWindow(mWindows->window);
}

HWND__* WinHostWindow::Window() const
{
    return mWindows->window;
}

void WinHostWindow::SetScrollBar(bool vertical, int length, int maximum, unsigned page, int position)
{
    // A reference, so that a bar created below is kept for later calls. Length counts only at that
    // creation; afterwards just range, page and position change. Without a layout view no bar is
    // made and the call does nothing.
    HWND& bar = mWindows->bars[vertical ? 1 : 0];
    if (!bar && mWindows->layoutView) {
        bar = vertical ? Child(L"ScrollBar", SBS_VERT, mWindows->width - kBarThickness, 0, kBarThickness, length,
                               mWindows->layoutView)
                       : Child(L"ScrollBar", SBS_HORZ, 0, mWindows->height - kBarThickness, length, kBarThickness,
                               mWindows->layoutView);
    }
    if (!bar)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = page;
    info.nPos = position;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

bool WinHostWindow::Drop(const std::vector<std::wstring>& paths, int x, int y)
{
    // Each path takes its length plus a null, and one more null ends the list: paths of 4 and 6
    // units need 1 + 5 + 7 = 13. GHND zero-fills the block, so that last null is already there.
    size_t units = 1;
    for (const std::wstring& path : paths)
        units += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    if (!memory)
        return false;
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->pt.x = x;
    files->pt.y = y;
    files->fNC = FALSE;
    files->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        text += path.size() + 1;
    }
    GlobalUnlock(memory);
    const int before = DropsReceived();
    // SendMessageW returns only after the message is handled, so the count can be read at once.
    // The memory must not be touched from here on.
    SendMessageW(mWindows->window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    return DropsReceived() > before;
}

int WinHostWindow::DropsReceived() const
{
    return static_cast<int>(GetWindowLongPtrW(mWindows->window, GWLP_USERDATA));
}

}  // namespace kshost
