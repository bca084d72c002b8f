#include "platform/Heap.h"

#include <cstdlib>

void* HeapAllocZero(std::size_t bytes)
{
    // calloc of zero bytes may answer null; a zero-sized block is still a block.
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

bool HeapFreeBlock(void* block)
{
    std::free(block);
    return true;
}
