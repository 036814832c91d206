#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace board {

// The board's 64 KB of program memory, and which of its bytes a load wrote.
class MemoryImage {
public:
    MemoryImage();

    void clear();
    // Whatever would lie beyond FFFF is dropped, never wrapped to 0000 (the
    // monitor refuses such records before they get here).
    void store(uint16_t address, const std::vector<uint8_t>& data);

    uint8_t at(uint16_t address) const { return bytes_[address]; }
    bool loaded(uint16_t address) const { return loaded_[address]; }
    size_t loadedCount() const { return loadedCount_; }
    // How many loaded bytes follow one another from `address` on, up to 0xFFFF.
    size_t blockLength(uint16_t address) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<bool> loaded_;
    size_t loadedCount_ = 0;
};

} // namespace board
