#pragma once
// The movable-block memory manager. A block belongs to an owner's pointer field, which the
// manager rewrites whenever it moves the block (a resize may move it). The area has a budget on
// the sum of live block sizes and a reserve below which memory counts as low.
#include <cstddef>
#include <cstdint>
#include <map>

namespace platform {

class MemoryManager {
public:
    static constexpr std::size_t defaultBudget = 64u << 20;
    static constexpr std::size_t defaultReserve = 16u << 10;

    static MemoryManager& instance();

    // Allocates a block for *owner; on failure *owner is null. Returns whether it worked.
    bool allocate(std::uint8_t** owner, std::size_t size);
    // Resizes the block of *owner, keeping its contents up to the smaller size; may move it.
    bool resize(std::uint8_t** owner, std::size_t size);
    void release(std::uint8_t** owner);
    std::size_t blockSize(std::uint8_t* const* owner) const;

    void setBudget(std::size_t bytes) { budget_ = bytes; }
    void setReserve(std::size_t bytes) { reserve_ = bytes; }
    std::size_t budget() const { return budget_; }
    std::size_t used() const { return used_; }
    bool lowMemory() const { return used_ + reserve_ > budget_; }
    // Tests make every resize move its block, to show owners are rewritten.
    void setAlwaysMove(bool on) { alwaysMove_ = on; }
    void resetLimits();

private:
    std::map<std::uint8_t**, std::size_t> blocks_;
    std::size_t budget_ = defaultBudget;
    std::size_t reserve_ = defaultReserve;
    std::size_t used_ = 0;
    bool alwaysMove_ = false;
};

}  // namespace platform
