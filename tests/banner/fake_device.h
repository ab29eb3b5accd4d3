#pragma once

#include <optional>
#include <vector>

#include "console.h"

namespace banner::testing {

// A console device on a fake clock: time passes only in sleep(), a key arrives and a
// Ctrl+C is caught at given times, and every show() is kept with its time.
class FakeDevice final : public ConsoleDevice {
public:
    struct Shown {
        int time;
        Screen screen;
        int cursorRow;
        int cursorColumn;
    };

    std::optional<int> keyAt;
    std::optional<int> breakAt;
    int now = 0;
    int inputDiscards = 0;
    std::vector<Shown> shown;

    void show(const Screen& screen, int cursorRow, int cursorColumn) override {
        shown.push_back({now, screen, cursorRow, cursorColumn});
    }
    void sleep(int milliseconds) override { now += milliseconds; }
    bool inputPending() override { return keyAt && now >= *keyAt && inputDiscards == 0; }
    bool breakPending() override { return breakAt && now >= *breakAt; }
    void discardInput() override { ++inputDiscards; }
};

}  // namespace banner::testing
