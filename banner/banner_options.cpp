/*
 * Reduces the argument list to one request and builds the two texts that can be printed instead of
 * playing the banner.
 */
#include "banner_options.h"

namespace banner {

Request readRequest(const std::vector<std::string_view>& args) {
    for (std::string_view arg : args) {
        // An option after "--" has no effect: "-- --help" still plays, while "--version --help"
        // gives the version.
        if (arg == "--") break;
        if (arg == "--help") return Request::help;
        if (arg == "--version") return Request::version;
    }
    return Request::play;
}

std::string helpText() {
    return "Usage: lorapad-banner [--help | --version]\n"
           "Play the animated banner until a key is pressed, then scroll the credit line.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "Other arguments are ignored.\n";
}

std::string versionText(std::string_view version) {
    return "lorapad-banner " + std::string(version) + "\n";
}

}  // namespace banner
