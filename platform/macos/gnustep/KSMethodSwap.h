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

// The same for a class method; one the class inherits is first copied into the class itself, so
// its superclass keeps its own.
inline void KSSwapClassMethods(Class cls, SEL original, SEL replacement)
{
    Class meta = object_getClass(reinterpret_cast<id>(cls));
    Method theirs = class_getInstanceMethod(meta, original);
    if (!theirs)
        return;
    class_addMethod(meta, original, method_getImplementation(theirs), method_getTypeEncoding(theirs));
    KSSwapMethods(meta, original, replacement);
}
