/*
 * Writes out buffered C output first, since _exit would drop it.
 */
#include "platform/process/EndProcess.h"

#include <cstdio>
#include <unistd.h>

namespace tf {

void endProcessNow(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace tf
