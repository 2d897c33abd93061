// The result lists of the multi-item functions; one instance.
#pragma once

#include "KSInstanceSlot.h"

class KSResultListHolder {
public:
    KSResultListHolder();
    virtual ~KSResultListHolder();

    static void CreateInstance();
    static void DestroyInstance();
    static KSResultListHolder& Instance();

private:
    static KSInstanceSlot<KSResultListHolder> sResultListHolder;
};
