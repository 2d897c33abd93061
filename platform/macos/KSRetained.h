// A strong reference to an Objective-C object that C++ holders (a queued function) can carry:
// retained when made or copied, released when it ends. The layer has no ARC.
#pragma once

#import <Foundation/Foundation.h>

template <class Kind>
class KSRetained {
public:
    explicit KSRetained(Kind* object) : mObject([object retain]) {}
    KSRetained(const KSRetained& other) : mObject([other.mObject retain]) {}
    KSRetained& operator=(const KSRetained& other)
    {
        Kind* old = mObject;
        mObject = [other.mObject retain];
        [old release];
        return *this;
    }
    ~KSRetained() { [mObject release]; }
    Kind* get() const { return mObject; }

private:
    Kind* mObject;
};
