#include "sim/board/memory_image.h"

namespace board {

constexpr size_t memorySize = 0x10000;

MemoryImage::MemoryImage() : bytes_(memorySize, 0), loaded_(memorySize, false) {}

void MemoryImage::clear()
{
    bytes_.assign(memorySize, 0);
    loaded_.assign(memorySize, false);
    loadedCount_ = 0;
}

void MemoryImage::store(uint16_t address, const std::vector<uint8_t>& data)
{
    size_t at = address;
    for (uint8_t b : data) {
        if (at >= memorySize)
            return;
        bytes_[at] = b;
        if (!loaded_[at]) {
            loaded_[at] = true;
            ++loadedCount_;
        }
        ++at;
    }
}

size_t MemoryImage::blockLength(uint16_t address) const
{
    size_t n = 0;
    while (address + n < memorySize && loaded_[address + n])
        ++n;
    return n;
}

} // namespace board
