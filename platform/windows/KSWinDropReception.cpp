// Drop reception on the host's main window in the Windows build: the window's procedure is
// replaced by one that hands the files dropped on a dropzone to the drop target; every other
// message, and every drop no zone takes, goes on to the host's own procedure.
#include "KSWindows.h"

#include <shellapi.h>

#include <atomic>
#include <cwchar>
#include <list>
#include <string>
#include <vector>

#include "KSDropTarget.h"
#include "KSWinHostWindow.h"
#include "Platform.h"

namespace {

const UINT kCountFiles = 0xFFFFFFFF;

std::atomic<KSDropTarget*> gTarget{nullptr};
// The host window's procedure as it was before ours replaced it; null while none is replaced.
std::atomic<WNDPROC> gSavedWindowProc{nullptr};
// The windows whose procedure is ours.
std::list<HWND> gSubclassedWindows;

void AddSubclassedWindow(HWND window)
{
    gSubclassedWindows.push_back(window);
}

bool FindSubclassedWindow(HWND window)
{
    for (HWND w : gSubclassedWindows)
        if (w == window)
            return true;
    return false;
}

void RemoveSubclassedWindow(HWND window)
{
    gSubclassedWindows.remove(window);
}

// Whether the host's main window shows a layout view: a child of an "Afx" class that holds one.
bool HoldsLayoutView(HWND mainWindow)
{
    for (HWND child = FindWindowExW(mainWindow, nullptr, nullptr, nullptr); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[251] = {};
        GetClassNameW(child, name, 250);
        if (std::wcsncmp(name, L"Afx", 3) != 0)
            continue;
        for (HWND view = FindWindowExW(child, nullptr, nullptr, nullptr); view; view = GetWindow(view, GW_HWNDNEXT)) {
            if (IsLayoutViewClass(view)) {
                RECT a, b;
                return GetWindowRect(mainWindow, &a) && GetWindowRect(child, &b);
            }
        }
    }
    return false;
}

// Every dropped path, whole whatever its length; false when one cannot be read.
bool ReadDroppedPaths(HDROP drop, std::vector<std::wstring>& paths)
{
    const UINT count = DragQueryFileW(drop, kCountFiles, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            return false;
        std::wstring path(length + 1, L'\0');
        if (DragQueryFileW(drop, i, &path[0], length + 1) != length)
            return false;
        path.resize(length);
        paths.push_back(path);
    }
    return true;
}

bool HandleDropFiles(HDROP drop, HWND window)
{
    POINT at = {};
    if (!DragQueryPoint(drop, &at))
        return false;  // outside the client area
    KSDropTarget* target = gTarget.load();
    HWND mainWindow = GetFileMakerMainWindow();
    if (!target || !mainWindow || !HoldsLayoutView(mainWindow))
        return false;
    Point point{at.x, at.y};
    if (!target->HandleDrop(point, window, [drop](std::vector<std::wstring>& paths) { return ReadDroppedPaths(drop, paths); }))
        return false;
    DragFinish(drop);
    return true;
}

LRESULT CALLBACK DropzoneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES && HandleDropFiles(reinterpret_cast<HDROP>(wParam), window))
        return 0;
    WNDPROC saved = gSavedWindowProc.load();
    if (!saved)
        return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(saved, window, message, wParam, lParam);
}

void SubclassMainWindow()
{
    HWND window = GetFileMakerMainWindow();
    if (!window || FindSubclassedWindow(window))
        return;
    gSavedWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DropzoneWindowProc));
    AddSubclassedWindow(window);
    DragAcceptFiles(window, TRUE);
}

}  // namespace

bool DropReceptionInstalled()
{
    return gSavedWindowProc.load() != nullptr;
}

void InstallDropReception(KSDropTarget* target)
{
    gTarget = target;
    if (!gSavedWindowProc.load())
        SubclassMainWindow();
}

bool RemoveDropReception()
{
    gTarget = nullptr;
    HWND window = GetFileMakerMainWindow();
    WNDPROC saved = gSavedWindowProc.load();
    if (!window)
        return false;
    bool removed = false;
    if (saved) {  // listed as ours or not, the saved procedure goes back
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
        removed = true;
    }
    RemoveSubclassedWindow(window);
    // the window keeps accepting files: the host's own procedure receives them now
    gSavedWindowProc = nullptr;
    return removed;
}
