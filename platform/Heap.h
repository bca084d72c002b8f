#pragma once

#include <cstddef>

// Zero-filled heap blocks for the picture, sound, record and network code.
// HeapAllocZero answers null when the block cannot be supplied; HeapFreeBlock
// accepts null and always answers true.
void* HeapAllocZero(std::size_t bytes);
bool HeapFreeBlock(void* block);
