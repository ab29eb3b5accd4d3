#pragma once
// When a modified text's recovery copy is due: once the text has gone quietMs without a
// change, and at the latest longestMs after the first change the copy does not hold yet, so
// that steady typing is copied too. A failed write is tried again after retryMs, doubling up to
// longestMs. Nothing is due while the copy holds every change. A pure function of the changes
// it is told of and the times given: no clock of its own.
#include <cstdint>
#include <optional>

namespace editor {

class RecoverySchedule {
public:
    static constexpr std::uint64_t quietMs = 2000;
    static constexpr std::uint64_t longestMs = 30000;
    static constexpr std::uint64_t retryMs = 2000;

    // The text needs a copy and has made `changes` edits so far. The first look at a text counts
    // as a change: a text that arrived modified needs its copy too.
    void observe(std::uint32_t changes, std::uint64_t now);
    // The time the next copy is due; none while the copy holds every change seen.
    std::optional<std::uint64_t> due() const;
    // The copy now holds every change seen.
    void written();
    // The write failed: it is due again later.
    void failed(std::uint64_t now);
    // The copy cannot be kept (the directory is refused): nothing is due until the next change.
    void refused() { written(); }
    // The text needs no copy (saved, or not modified): the next look starts afresh.
    void reset();
    // The text starts with a copy that holds it (restored from one) after `changes` edits.
    void holds(std::uint32_t changes);

private:
    std::optional<std::uint32_t> seen_;
    bool pending_ = false;
    std::uint64_t lastChange_ = 0;
    std::uint64_t firstPending_ = 0;
    std::uint64_t retryAt_ = 0;
    std::uint64_t retryDelay_ = 0;
};

}  // namespace editor
