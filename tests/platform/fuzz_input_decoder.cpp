// libFuzzer target for the terminal input decoder: any bytes, in any split, with any idle time,
// must decode without fault, and every answer must consume bytes or ask for more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const platform::InputDecoder decoders[] = {
        platform::InputDecoder(), platform::InputDecoder(0, platform::TextKind::bytes)};
    const auto& decoder = decoders[data[0] & 1];
    const int idle = (data[0] & 2) ? 0 : 100000;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
        platform::DecodeResult r = decoder.decode(rest, idle);
        if (r.status == platform::DecodeResult::needMore) {
            if (r.consumed != 0 || idle >= 100000) std::abort();  // settled input always resolves
            break;
        }
        if (r.consumed == 0 || r.consumed > rest.size()) std::abort();
        rest.remove_prefix(r.consumed);
    }
    return 0;
}
