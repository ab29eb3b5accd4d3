/*
 * Hands out malloc blocks against a byte budget, keyed by the address of the caller's pointer
 * variable rather than by the block. Resizing can thus move the data and rewrite that pointer, so
 * the variable must stay where it is while its block is registered. used_ is the sum of the sizes
 * in blocks_.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>

namespace platform {

MemoryManager& MemoryManager::instance() {
    static MemoryManager manager;
    return manager;
}

void MemoryManager::resetLimits() {
    budget_ = defaultBudget;
    reserve_ = defaultReserve;
    alwaysMove_ = false;
}

bool MemoryManager::allocate(std::uint8_t** owner, std::size_t size) {
    release(owner);
    *owner = nullptr;
    if (used_ + size > budget_) return false;
    void* p = std::malloc(size ? size : 1);
    if (!p) return false;
    *owner = static_cast<std::uint8_t*>(p);
    blocks_[owner] = size;
    used_ += size;
    return true;
}

bool MemoryManager::resize(std::uint8_t** owner, std::size_t size) {
    auto it = blocks_.find(owner);
    if (it == blocks_.end()) return allocate(owner, size);
    std::size_t old = it->second;
    if (size > old && used_ - old + size > budget_) return false;
    // The new block is taken before the old one is freed, so a failure leaves the pointer and its
    // contents unchanged.
    std::uint8_t* moved = nullptr;
    if (alwaysMove_ || size > old) {
        moved = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
        if (!moved) return false;
        std::memcpy(moved, *owner, std::min(old, size));
        std::free(*owner);
        *owner = moved;
    }
    used_ = used_ - old + size;
    it->second = size;
    return true;
}

void MemoryManager::release(std::uint8_t** owner) {
    auto it = blocks_.find(owner);
    if (it == blocks_.end()) return;
    std::free(*owner);
    *owner = nullptr;
    used_ -= it->second;
    blocks_.erase(it);
}

std::size_t MemoryManager::blockSize(std::uint8_t* const* owner) const {
    auto it = blocks_.find(const_cast<std::uint8_t**>(owner));
    return it == blocks_.end() ? 0 : it->second;
}

}  // namespace platform
