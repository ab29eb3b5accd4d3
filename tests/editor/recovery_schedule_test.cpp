// When a modified text's recovery copy is due, on a clock the test gives.
#include "editor/recovery_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using editor::RecoverySchedule;

// The idle loop over `ms` milliseconds: the text changes at the times given and needs a copy
// from the first of them; every copy due is written when it falls due. The times written.
std::vector<std::uint64_t> copiesWritten(const std::vector<std::uint64_t>& changes,
                                         std::uint64_t ms) {
    RecoverySchedule s;
    std::vector<std::uint64_t> written;
    std::uint32_t count = 0;
    std::size_t next = 0;
    bool modified = false;
    for (std::uint64_t now = 0; now <= ms; ++now) {
        while (next < changes.size() && changes[next] == now) {
            ++count, ++next;
            modified = true;
        }
        if (!modified) {
            s.reset();
            EXPECT_FALSE(s.due()) << "a copy due for a text that needs none";
            continue;
        }
        s.observe(count, now);
        if (auto due = s.due(); due && *due <= now) {
            written.push_back(now);
            s.written();
        }
    }
    return written;
}

std::vector<std::uint64_t> every(std::uint64_t from, std::uint64_t to, std::uint64_t step) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t t = from; t < to; t += step) out.push_back(t);
    return out;
}

TEST(RecoverySchedule, TwoSecondsAfterTheLastChangeAndEveryThirtyWhileTyping) {
    struct Case {
        const char* what;
        std::vector<std::uint64_t> changes;
        std::vector<std::uint64_t> written;
    };
    const Case cases[] = {
        {"never modified", {}, {}},
        {"one change", {100}, {2100}},
        {"a burst", every(1000, 1900, 100), {3800}},
        {"two bursts apart", {0, 500, 10000, 10400}, {2500, 12400}},
        {"a pause just short of two seconds", {0, 1999, 3998}, {5998}},
        // Steady typing for 70 s: a copy 30 s after the first change not yet copied, and 2 s
        // after the last.
        {"steady typing", every(0, 70000, 250), {30000, 60250, 71750}},
    };
    for (const Case& c : cases) EXPECT_EQ(copiesWritten(c.changes, 80000), c.written) << c.what;
}

TEST(RecoverySchedule, FailuresAreTriedAgainLaterAndRefusalWaitsForAChange) {
    RecoverySchedule s;
    s.observe(1, 0);
    ASSERT_EQ(s.due(), 2000u);
    std::vector<std::uint64_t> retries;
    std::uint64_t now = 2000;
    for (int i = 0; i < 7; ++i) {
        s.failed(now);
        retries.push_back(*s.due() - now);
        now = *s.due();
    }
    EXPECT_EQ(retries, (std::vector<std::uint64_t>{2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    s.written();
    EXPECT_FALSE(s.due());
    s.observe(2, now + 5);  // a new change after a success: no backoff left over
    EXPECT_EQ(s.due(), now + 2005);

    s.refused();
    EXPECT_FALSE(s.due());
    s.observe(2, now + 100);  // nothing new: still nothing to do
    EXPECT_FALSE(s.due());
    s.observe(3, now + 200);
    EXPECT_EQ(s.due(), now + 2200);
}

TEST(RecoverySchedule, ATextThatArrivesModifiedOrWithItsCopy) {
    RecoverySchedule s;
    s.observe(0, 50);  // modified without an edit of its own (a text read from elsewhere)
    EXPECT_EQ(s.due(), 2050u);
    s.reset();  // saved
    EXPECT_FALSE(s.due());
    s.observe(0, 100);  // modified again: the first look counts as a change
    EXPECT_EQ(s.due(), 2100u);

    RecoverySchedule restored;
    restored.holds(7);  // its copy holds it already
    restored.observe(7, 10);
    EXPECT_FALSE(restored.due());
    restored.observe(8, 20);
    EXPECT_EQ(restored.due(), 2020u);
}

}  // namespace
