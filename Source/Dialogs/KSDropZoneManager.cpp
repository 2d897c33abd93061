#include "KSDropZoneManager.h"

#include "KSTexts.h"

KSInstanceSlot<KSDropZoneManager> KSDropZoneManager::sDropzoneManager;

KSDropZoneManager::KSDropZoneManager() = default;
KSDropZoneManager::~KSDropZoneManager() = default;

void KSDropZoneManager::CreateInstance()
{
    sDropzoneManager.Create(new KSDropZoneManager());
}

void KSDropZoneManager::DestroyInstance()
{
    sDropzoneManager.Destroy();
}

KSDropZoneManager& KSDropZoneManager::Instance()
{
    return sDropzoneManager.Get(kstext::kNoDropzoneManager);
}
