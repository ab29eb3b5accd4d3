#pragma once
// Sets whether the program runs in a UTF-8 locale for one test and restores it afterwards.
#include "platform/text_stepper.h"

namespace test_support {

class Utf8LocaleGuard {
public:
    explicit Utf8LocaleGuard(bool on = true) : saved_(platform::localeKind()) {
        platform::setLocaleKind(on ? platform::TextKind::utf8 : platform::TextKind::bytes);
    }
    ~Utf8LocaleGuard() { platform::setLocaleKind(saved_); }
    Utf8LocaleGuard(const Utf8LocaleGuard&) = delete;
    Utf8LocaleGuard& operator=(const Utf8LocaleGuard&) = delete;

private:
    platform::TextKind saved_;
};

}  // namespace test_support
