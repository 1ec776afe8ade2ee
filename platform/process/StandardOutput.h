#pragma once

namespace tf {

// Makes standard output line-buffered: each line is written out when it
// ends, from a buffer that the C library allocates. Text already buffered is
// written out first.
void lineBufferStandardOutput();

} // namespace tf
