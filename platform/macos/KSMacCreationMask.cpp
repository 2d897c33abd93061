/*
 * Sets a strict mask to learn the current one, then restores it.
 */
#include "KSMacCreationMask.h"

#include <sys/stat.h>

mode_t CreationMask()
{
    const mode_t mask = umask(S_IRWXG | S_IRWXO);
    umask(mask);
    return mask;
}
