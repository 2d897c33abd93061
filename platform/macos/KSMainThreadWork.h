// One ordered line of work for the main thread: work sent from any thread runs there strictly in
// the order it was sent, one piece after the other, also when a piece turns the run loop.
#pragma once

#include <functional>

namespace KSMainThreadWork {

// Runs `work` on the main thread after all work sent before it. On the main thread, when no piece
// of work is running, it runs what is queued, then `work`, before it returns; otherwise `work` is
// queued and the call returns at once or, with `wait` and from another thread, once `work` has run.
// Answers whether `work` has run.
bool Perform(std::function<void()> work, bool wait);

}  // namespace KSMainThreadWork
