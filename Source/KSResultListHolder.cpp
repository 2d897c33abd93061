/*
 * Manages the one result list holder through a shared slot. CreateInstance has to run before
 * Instance is used, and DestroyInstance ends the object's life.
 */
#include "KSResultListHolder.h"

#include "KSTexts.h"

KSInstanceSlot<KSResultListHolder> KSResultListHolder::sResultListHolder;

KSResultListHolder::KSResultListHolder() = default;
KSResultListHolder::~KSResultListHolder() = default;

void KSResultListHolder::CreateInstance()
{
    sResultListHolder.Create(new KSResultListHolder());
}

void KSResultListHolder::DestroyInstance()
{
    sResultListHolder.Destroy();
}

KSResultListHolder& KSResultListHolder::Instance()
{
    // The text passed along names this accessor for a bad access.
    return sResultListHolder.Get(kstext::kNoResultListHolder);
}
