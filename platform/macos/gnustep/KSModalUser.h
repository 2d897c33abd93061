// The simulated user of the modal windows (KSModalUser.mm).
#pragma once

#include <string>

namespace ksgnustep {

// The next modal window that is not a panel gets the button of this title pressed after the
// user's delay; an empty title closes it without a button (the alert's error answer).
void PressInNextModalWindow(const std::string& title);

}  // namespace ksgnustep
