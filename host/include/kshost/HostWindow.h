// The host's main window on GNUstep (it needs a display): a titled window whose content view
// stands for the layout, made the application's main window as the host's is. Tests drop items on
// it as the window server delivers a drag from another application.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kshost {

class HostWindow {
public:
    // Opens the window with a content of `width` by `height` points and makes it main.
    HostWindow(double width, double height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool IsMain() const;
    // The class of the view the content's hit test finds at (x, y), AppKit's coordinates of the
    // content view's superview; empty when none.
    std::string ViewClassAt(double x, double y) const;
    // The size of the frame of the view the content's hit test finds at (x, y).
    std::pair<double, double> ViewSizeAt(double x, double y) const;

    // Drags `paths` over the window and drops them at (x, y), points from the content's top-left
    // corner: the enter, update and drop events go through the application's event queue to the
    // window, which hands them to the view under the point registered for the dragged type. The
    // items are offered as file names, or as plain text (their paths, one a line).
    void Drop(const std::vector<std::string>& paths, double x, double y, bool asFileNames = true);
    // Gives the content the new size, as the user's resizing does.
    void Resize(double width, double height);
    // Handles the application's pending events for up to `seconds`.
    void RunEvents(double seconds = 0.05) const;

private:
    struct AppKitObjects;  // the window itself
    std::unique_ptr<AppKitObjects> mAppKit;
};

}  // namespace kshost
