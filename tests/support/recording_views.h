#pragma once
// A program and a view that record what reaches them, for tests of routing and issuers.
#include <cstdint>
#include <vector>

#include "platform/program.h"
#include "platform/view.h"

namespace test_support {

// Logs every command that comes back to the application unhandled.
class RecordingProgram : public platform::Program {
public:
    using platform::Program::Program;
    void handleEvent(platform::Event& e) override {
        platform::Program::handleEvent(e);
        if (e.what == platform::eventCommand) {
            commands.push_back(e.message.command);
            clearEvent(e);
        }
    }
    std::vector<std::uint16_t> commands;
};

// A selectable view that records the keys it is given.
class KeySink : public platform::View {
public:
    explicit KeySink(platform::Rect r) : platform::View(r) {
        options |= platform::optionSelectable;
    }
    void handleEvent(platform::Event& e) override {
        platform::View::handleEvent(e);
        if (e.what == platform::eventKeyDown) {
            keys.push_back(e.keyDown.keyCode);
            clearEvent(e);
        }
    }
    std::vector<std::uint16_t> keys;
};

}  // namespace test_support
