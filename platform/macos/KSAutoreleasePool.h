// An autorelease pool for the time of one call into the macOS layer.
#pragma once

#import <Foundation/Foundation.h>

class KSAutoreleasePool {
public:
    KSAutoreleasePool() : mPool([[NSAutoreleasePool alloc] init]) {}
    ~KSAutoreleasePool() { [mPool release]; }
    KSAutoreleasePool(const KSAutoreleasePool&) = delete;
    KSAutoreleasePool& operator=(const KSAutoreleasePool&) = delete;

private:
    NSAutoreleasePool* mPool;
};
