/*
 * Manages the one status dialog object through a shared slot: CreateInstance fills it, Instance
 * hands out a reference, and DestroyInstance ends that reference's use.
 */
#include "KSStatusDialog.h"

#include "KSTexts.h"

KSInstanceSlot<KSStatusDialog> KSStatusDialog::sKSStatusDialog;

KSStatusDialog::KSStatusDialog() = default;
KSStatusDialog::~KSStatusDialog() = default;

void KSStatusDialog::CreateInstance()
{
    sKSStatusDialog.Create(new KSStatusDialog());
}

void KSStatusDialog::DestroyInstance()
{
    sKSStatusDialog.Destroy();
}

KSStatusDialog& KSStatusDialog::Instance()
{
    return sKSStatusDialog.Get(kstext::kNoDropzoneManager);
}
