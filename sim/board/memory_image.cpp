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
    for (uint8_t b : data) {
        bytes_[address] = b;
        if (!loaded_[address]) {
            loaded_[address] = true;
            ++loadedCount_;
        }
        address = uint16_t(address + 1);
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
