// The queue behind KSMainThreadWork::Perform. A run of the queue is never entered twice: a run
// asked for inside a run-loop turn of a piece (the window loading, a redraw) returns at once and
// leaves the queue to the run that is under way.
#import <Foundation/Foundation.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "KSAutoreleasePool.h"
#include "KSMainThreadWork.h"

namespace {

std::mutex queueLock;
std::condition_variable pieceDone;
std::deque<std::function<void()>> queue;
uint64_t piecesSent = 0;  // under queueLock
uint64_t piecesRun = 0;   // under queueLock
bool running = false;     // main thread only

void RunPiece(std::function<void()>& work)
{
    KSAutoreleasePool pool;
    @try {
        work();
    } @catch (NSException* exception) {
        (void)exception;
    }
}

// Runs the queued pieces in order until none is left; each one's end is told to the waiting
// threads once its captured objects are released.
void RunQueue()
{
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> hold(queueLock);
            if (queue.empty())
                return;
            work = std::move(queue.front());
            queue.pop_front();
        }
        RunPiece(work);
        work = nullptr;
        {
            std::lock_guard<std::mutex> hold(queueLock);
            ++piecesRun;
        }
        pieceDone.notify_all();
    }
}

// Marks the main thread's work as running for its scope.
class Running {
public:
    Running() { running = true; }
    ~Running() { running = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

// What the main thread receives: a request to run the queue.
@interface KSMainThreadQueueRunner : NSObject
+ (void)runQueue;
@end

@implementation KSMainThreadQueueRunner

+ (void)runQueue
{
    if (running)
        return;
    Running scope;
    RunQueue();
}

@end

namespace KSMainThreadWork {

bool Perform(std::function<void()> work, bool wait)
{
    const bool mainThread = [NSThread isMainThread];
    if (mainThread && !running) {
        Running scope;
        RunQueue();
        RunPiece(work);
        RunQueue();
        return true;
    }
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        queue.push_back(std::move(work));
        number = ++piecesSent;
    }
    if (mainThread)
        return false;  // the run under way reaches it
    [KSMainThreadQueueRunner performSelectorOnMainThread:@selector(runQueue) withObject:nil waitUntilDone:NO];
    if (!wait)
        return false;
    std::unique_lock<std::mutex> hold(queueLock);
    pieceDone.wait(hold, [number] { return piecesRun >= number; });
    return true;
}

}  // namespace KSMainThreadWork
