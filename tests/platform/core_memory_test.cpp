// The movable-block manager: owners rewritten on a move, the budget, the low-memory reserve.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/format.h"
#include "platform/memory.h"

using namespace platform;

namespace {

// Checks that a block is known by the address of its owner's pointer, so that a resize can move
// the data and update the pointer, and that a budget and a reserve govern allocation. The tests
// share one manager, so TearDown resets its limits after each. A last test covers placeholder
// filling in formatText.
struct Memory : ::testing::Test {
    MemoryManager& mm = MemoryManager::instance();
    void TearDown() override { mm.resetLimits(); }
};

TEST_F(Memory, AResizeThatMovesTheBlockRewritesItsOwner) {
    mm.setAlwaysMove(true);
    std::uint8_t* buf = nullptr;
    ASSERT_TRUE(mm.allocate(&buf, 16));
    std::memcpy(buf, "fifteen bytes..", 16);
    std::uint8_t* before = buf;
    ASSERT_TRUE(mm.resize(&buf, 4096));
    EXPECT_NE(buf, before);
    EXPECT_EQ(std::memcmp(buf, "fifteen bytes..", 16), 0);
    EXPECT_EQ(mm.blockSize(&buf), 4096u);
    mm.release(&buf);
    EXPECT_EQ(buf, nullptr);
}

TEST_F(Memory, TheBudgetCapsLiveBlocksAndTheReserveMarksMemoryLow) {
    // Counted from what is already in use: 7000 of the 10000 leaves 3000, too little for 4000
    // more, and 8500 leaves 1500, below the reserve of 2000.
    mm.setBudget(mm.used() + 10000);
    mm.setReserve(2000);
    std::uint8_t* a = nullptr;
    std::uint8_t* b = nullptr;
    ASSERT_TRUE(mm.allocate(&a, 7000));
    EXPECT_FALSE(mm.lowMemory());
    EXPECT_FALSE(mm.allocate(&b, 4000));  // over the budget
    EXPECT_EQ(b, nullptr);
    ASSERT_TRUE(mm.resize(&a, 8500));
    EXPECT_TRUE(mm.lowMemory());  // less than the reserve left
    EXPECT_FALSE(mm.resize(&a, 10001));
    EXPECT_EQ(mm.blockSize(&a), 8500u);  // a failed resize keeps the block
    ASSERT_TRUE(mm.resize(&a, 100));
    EXPECT_FALSE(mm.lowMemory());
    mm.release(&a);
}

TEST(Format, ArgumentsTakeTheirPlacesInOrder) {
    EXPECT_EQ(formatText("Error reading file %s.", {std::string("/tmp/A.TXT")}),
              "Error reading file /tmp/A.TXT.");
    EXPECT_EQ(formatText(" %d:%d ", {120L, 37L}), " 120:37 ");
    // A placeholder with no argument left stays in the text as written.
    EXPECT_EQ(formatText("100%% %s", {}), "100% %s");
}

}  // namespace
