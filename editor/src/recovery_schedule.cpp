/*
 * Decides when a recovery copy is next due, from change counts and times the caller passes in; it
 * reads no clock itself.
 */
#include "editor/recovery_schedule.h"

#include <algorithm>

namespace editor {

void RecoverySchedule::observe(std::uint32_t changes, std::uint64_t now) {
    if (seen_ == changes) return;
    seen_ = changes;
    lastChange_ = now;
    if (!pending_) {
        pending_ = true;
        firstPending_ = now;
    }
}

std::optional<std::uint64_t> RecoverySchedule::due() const {
    if (!pending_) return std::nullopt;
    // Each change postpones the write by quietMs, but steady typing cannot put it off beyond
    // longestMs after the first unsaved change.
    const std::uint64_t at = std::min(lastChange_ + quietMs, firstPending_ + longestMs);
    return std::max(at, retryAt_);
}

void RecoverySchedule::written() {
    pending_ = false;
    retryAt_ = 0;
    retryDelay_ = 0;
}

void RecoverySchedule::failed(std::uint64_t now) {
    // The delay doubles with each failure in a row, up to longestMs.
    retryDelay_ = retryDelay_ == 0 ? retryMs : std::min(retryDelay_ * 2, longestMs);
    retryAt_ = now + retryDelay_;
}

void RecoverySchedule::reset() {
    written();
    seen_.reset();
}

void RecoverySchedule::holds(std::uint32_t changes) {
    written();
    seen_ = changes;
}

}  // namespace editor
