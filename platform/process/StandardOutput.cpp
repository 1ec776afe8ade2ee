#include "platform/process/StandardOutput.h"

#include <cstdio>

namespace tf {

void lineBufferStandardOutput()
{
    std::fflush(stdout);
    // setvbuf fails only on an invalid mode or size, and neither can happen here.
    static_cast<void>(std::setvbuf(stdout, nullptr, _IOLBF, 0));
}

} // namespace tf
