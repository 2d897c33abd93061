// The list of named dropzones; one instance, destroyed by the plug-in object.
#pragma once

#include "KSInstanceSlot.h"

class KSDropZoneManager {
public:
    KSDropZoneManager();
    virtual ~KSDropZoneManager();

    static void CreateInstance();
    static void DestroyInstance();
    static KSDropZoneManager& Instance();

private:
    static KSInstanceSlot<KSDropZoneManager> sDropzoneManager;
};
