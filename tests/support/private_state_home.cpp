// Linked into every program that runs the whole application: its recovery copies go to a
// directory of the process's own (removed at exit), never to the user's ~/.local/state, and
// tests running side by side never meet. A test that looks at the copies points
// XDG_STATE_HOME at its own directory instead.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct PrivateStateHome {
    std::string root;
    PrivateStateHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorapad-state-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    }
    ~PrivateStateHome() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const PrivateStateHome privateStateHome;

}  // namespace
