// An autorelease pool for the time of one call into the macOS layer.
#pragma once

#import <Foundation/Foundation.h>

class KSAutoreleasePool {
public:
    KSAutoreleasePool() : mPool([[PoolClass() alloc] init]) {}
    ~KSAutoreleasePool() { [mPool release]; }
    KSAutoreleasePool(const KSAutoreleasePool&) = delete;
    KSAutoreleasePool& operator=(const KSAutoreleasePool&) = delete;

private:
    // Looked up once: a message to a class named in the code looks the class up at every call on
    // some runtimes, and some operations make a pool per item of a folder.
    static Class PoolClass()
    {
        static Class const poolClass = [NSAutoreleasePool class];
        return poolClass;
    }

    NSAutoreleasePool* mPool;
};
