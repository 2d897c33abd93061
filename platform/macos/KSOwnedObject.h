// An Objective-C object that is ours (made with alloc, copy or retain), released on every way out.
#pragma once

#import <Foundation/Foundation.h>

class KSOwnedObject {
public:
    explicit KSOwnedObject(id object) : mObject(object) {}
    ~KSOwnedObject() { [mObject release]; }
    KSOwnedObject(const KSOwnedObject&) = delete;
    KSOwnedObject& operator=(const KSOwnedObject&) = delete;
    id Get() const { return mObject; }

private:
    id mObject;
};
