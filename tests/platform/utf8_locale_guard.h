#pragma once
// Texts follow UTF-8 (or not) for one test's lifetime; the previous setting comes back after.
#include "platform/utf8.h"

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
