/* GNUstep's headers ask for the blocks runtime under this name; ours is libBlocksRuntime. */
#include <Block.h>
