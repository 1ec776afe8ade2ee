#pragma once

namespace tf {

// Ends the process at once with `status`, after flushing the C streams: no
// exit handlers, no destructors, no quit-time work. Files must be closed
// before.
[[noreturn]] void endProcessNow(int status);

} // namespace tf
