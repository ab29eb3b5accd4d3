#include "platform/format.h"

namespace platform {

std::string formatText(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            char k = fmt[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            if ((k == 'd' || k == 's') && next < args.size()) {
                const FormatArg& a = args[next++];
                if (auto* n = std::get_if<long>(&a))
                    out += std::to_string(*n);
                else
                    out += std::get<std::string>(a);
                ++i;
                continue;
            }
        }
        out += fmt[i];
    }
    return out;
}

}  // namespace platform
