#include "terminal_writer_internal.h"

namespace platform::writer {

void shiftRows(Draw&, bool) {}
void shiftInRows(Draw&, bool) {}

}  // namespace platform::writer
