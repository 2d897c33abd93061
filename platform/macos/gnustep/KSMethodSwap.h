// Replacing a method GNUstep has with one of ours, keeping its own reachable.
#pragma once

#include <objc/runtime.h>

// Swaps the implementations of `original` and `replacement`: callers of `original` reach ours,
// and ours reaches GNUstep's by sending `replacement`.
inline void KSSwapMethods(Class cls, SEL original, SEL replacement)
{
    Method ours = class_getInstanceMethod(cls, replacement);
    Method theirs = class_getInstanceMethod(cls, original);
    if (ours && theirs)
        method_exchangeImplementations(theirs, ours);
}
