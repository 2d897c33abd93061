// A strong reference to an Objective-C object that C++ holders (a queued function) can carry:
// retained when made or copied, released on every way out. The layer has no ARC.
#pragma once

#import <Foundation/Foundation.h>

template <class Kind>
class KSRetained {
public:
    explicit KSRetained(Kind* object) : mObject([object retain]) {}
    // Takes over an object that is ours already (made with alloc, copy or new): not retained again.
    static KSRetained Adopting(Kind* owned)
    {
        KSRetained held(owned);
        [owned release];
        return held;
    }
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
