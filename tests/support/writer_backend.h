#pragma once
// The headless backend's cells, and beside them the same frames sent through the terminal
// writer onto libvterm, each checked there; the writer's bytes are kept for replaying them
// into a real terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless_backend.h"
#include "terminal_caps.h"
#include "terminal_writer.h"
#include "vterm_model.h"

namespace test_support {

struct WriterTerminal {
    const char* name;
    const char* term;  // the description the writer draws by
    bool margins;
};

class WriterBackend : public platform::HeadlessBackend {
public:
    WriterBackend(platform::Point size, const WriterTerminal& t)
        : HeadlessBackend(size), model_(size) {
        EXPECT_EQ(platform::loadTerminalDescription(t.term, 1), platform::TerminalFit::usable)
            << t.term;
        writer_ = std::make_unique<platform::TerminalWriter>(platform::terminalCaps(true, false));
        platform::releaseTerminalDescription();
        writer_->resize(size);
        writer_->allowMargins(t.margins);
        shownAs_ = {writer_->caps().colors, true, writer_->caps().has(platform::Cap::civis)};
    }
    void flush(const platform::ScreenBuffer& screen, const platform::CursorState& cursor) override {
        HeadlessBackend::flush(screen, cursor);
        if (!(screen.size() == modelSize_)) {  // the terminal was resized
            modelSize_ = screen.size();
            writer_->resize(modelSize_);
            model_.resize(modelSize_);
        }
        const std::string& bytes = writer_->update(screen, cursor);
        model_.feed(bytes);
        sent_ += bytes;
        ++flushes_;
        if (fault_.empty()) {
            const std::string d = differenceFromFrame(model_, screen, cursor, shownAs_);
            if (!d.empty()) fault_ = "flush " + std::to_string(flushes_) + " (" + step_ + "): " + d;
        }
    }
    void setStep(std::string s) { step_ = std::move(s); }
    // The first flush where libvterm did not show the frame; empty while it always did.
    const std::string& fault() const { return fault_; }
    // Every byte the writer sent.
    const std::string& sent() const { return sent_; }

private:
    VtermModel model_;
    std::unique_ptr<platform::TerminalWriter> writer_;
    ShownAs shownAs_;
    platform::Point modelSize_ = size();
    std::string fault_, step_, sent_;
    int flushes_ = 0;
};

}  // namespace test_support
