// Replacing a method GNUstep has with one of ours, keeping its own reachable.
#pragma once

#include <string>

#include <objc/runtime.h>

// Swaps the implementations of `original` and `replacement` of `cls` (a class, or a metaclass for
// class methods): callers of `original` reach ours, and ours reaches GNUstep's by sending
// `replacement`. A swap runs once: the first keeps GNUstep's implementation under a marker name
// as an instance method of `holder` (the class itself: the runtime finds no method added to a
// metaclass), which a second copy of our code in the process (its categories loaded again,
// `replacement` now its own) finds; that swap is refused, and `replacement` leads to GNUstep's
// implementation again, never back to ours. Answers whether it swapped.
inline bool KSSwapOnce(Class cls, SEL original, SEL replacement, Class holder, const char* kind)
{
    Method ours = class_getInstanceMethod(cls, replacement);
    Method theirs = class_getInstanceMethod(cls, original);
    if (!ours || !theirs)
        return false;
    const std::string markerName = std::string("ks_swapped_") + kind + sel_getName(original);
    SEL marker = sel_registerName(markerName.c_str());
    if (!class_addMethod(holder, marker, method_getImplementation(theirs), method_getTypeEncoding(theirs))) {
        if (Method swapped = class_getInstanceMethod(holder, marker))
            method_setImplementation(ours, method_getImplementation(swapped));
        return false;
    }
    method_exchangeImplementations(theirs, ours);
    return true;
}

inline bool KSSwapMethods(Class cls, SEL original, SEL replacement)
{
    return KSSwapOnce(cls, original, replacement, cls, "");
}

// The same for a class method; one the class inherits is first copied into the class itself, so
// its superclass keeps its own.
inline bool KSSwapClassMethods(Class cls, SEL original, SEL replacement)
{
    Class meta = object_getClass(reinterpret_cast<id>(cls));
    Method theirs = class_getInstanceMethod(meta, original);
    if (!theirs)
        return false;
    class_addMethod(meta, original, method_getImplementation(theirs), method_getTypeEncoding(theirs));
    return KSSwapOnce(meta, original, replacement, cls, "class_");
}
