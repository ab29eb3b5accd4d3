#pragma once
// Sets whether the program runs in a UTF-8 locale for one test and restores it afterwards.
#include "platform/utf8.h"

namespace test_support {

class Utf8LocaleGuard {
public:
    explicit Utf8LocaleGuard(bool on = true) : saved_(platform::utf8Locale()) {
        platform::setUtf8Locale(on);
    }
    ~Utf8LocaleGuard() { platform::setUtf8Locale(saved_); }
    Utf8LocaleGuard(const Utf8LocaleGuard&) = delete;
    Utf8LocaleGuard& operator=(const Utf8LocaleGuard&) = delete;

private:
    bool saved_;
};

}  // namespace test_support
