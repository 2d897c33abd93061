// The drag-handler stub of the macOS layer: drops reach the dropzone manager through its view.
#include "KSMacUtilities.h"

short SetDragReceiveHandler(KSDragReceiveHandler handler)
{
    (void)handler;
    return 0;
}
