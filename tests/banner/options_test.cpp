// The banner answers --help and --version and ignores every other argument.
#include <gtest/gtest.h>

#include "banner_options.h"

namespace {

using banner::Request;

TEST(BannerOptions, HelpAndVersionAreAnsweredAndEverythingElseIgnored) {
    // Arguments are read in order: "-x" is skipped, and "--version" wins over the "--help" behind
    // it. A "--" ends the reading, so a "--help" after it has no effect.
    const struct {
        std::vector<std::string_view> args;
        Request request;
    } cases[] = {
        {{}, Request::play},
        {{"anything", "-x", "--bogus"}, Request::play},
        {{"--help"}, Request::help},
        {{"--version"}, Request::version},
        {{"-x", "--version", "--help"}, Request::version},
        {{"--", "--help"}, Request::play},
        {{"--help=1", "--hel"}, Request::play},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (std::string_view a : c.args) shown += std::string(a) + ' ';
        EXPECT_EQ(banner::readRequest(c.args), c.request) << shown;
    }
}

TEST(BannerOptions, TextsNameTheInstalledProgram) {
    // rfind from position 0 can match only at the very start, so the text must begin with this
    // line and may go on freely.
    EXPECT_EQ(banner::helpText().rfind("Usage: lorapad-banner [--help | --version]\n", 0), 0u);
    EXPECT_EQ(banner::versionText("1.2.3"), "lorapad-banner 1.2.3\n");
}

}  // namespace
