// libFuzzer target: any byte string, decoded into exactly one screen's worth of heap
// cells, so that AddressSanitizer sees every write outside it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "crunched.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto cells = std::make_unique<banner::Cell[]>(banner::screenCells);
    const auto length = static_cast<std::uint16_t>(size > 0xFFFF ? 0xFFFF : size);
    banner::drawCrunchedScreen(data, std::span(cells.get(), banner::screenCells), length);
    return 0;
}
