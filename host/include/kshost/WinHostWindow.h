// The host's main window in the Windows build (it needs a display): a window of the host's main
// window class holding a frame, the layout view and its scroll bars, as the host's own does. Tests
// scroll the layout and drop files on the window as the shell delivers them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct HWND__;

namespace kshost {

class WinHostWindow {
public:
    // A window of `windowClass` with a client area of `width` by `height` pixels, shown without
    // being activated, on the calling thread. Without `layout` it has no child windows.
    explicit WinHostWindow(const std::wstring& windowClass = L"FMPRO19.0APP", int width = 800, int height = 600,
                           bool layout = true);
    ~WinHostWindow();
    WinHostWindow(const WinHostWindow&) = delete;
    WinHostWindow& operator=(const WinHostWindow&) = delete;

    HWND__* Window() const;

    // Shows a scroll bar on the layout view (vertical along its right edge, horizontal along its
    // bottom edge) of `length` pixels, with the range 0 to `maximum`, the page and the position.
    void SetScrollBar(bool vertical, int length, int maximum, unsigned page, int position);

    // Drops `paths` at the client point (x, y) as the shell does: WM_DROPFILES with a drop handle.
    // True when the window's own procedure received the drop.
    bool Drop(const std::vector<std::wstring>& paths, int x, int y);
    // The drops the window's own procedure has received.
    int DropsReceived() const;

private:
    struct Windows;  // the window, its layout view and scroll bars, and the client size
    std::unique_ptr<Windows> mWindows;
};

}  // namespace kshost
