#pragma once
// The banner's command line: --help and --version, answered before the terminal is touched.
// Every other argument is ignored, so that the program plays as it always did.
#include <string>
#include <string_view>
#include <vector>

namespace banner {

enum class Request { play, help, version };

// The first of --help and --version among the arguments after the program's name; "--" ends
// the search.
Request readRequest(const std::vector<std::string_view>& args);

std::string helpText();
std::string versionText(std::string_view version);

}  // namespace banner
