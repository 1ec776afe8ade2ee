#include "core/net/NetLog.h"

namespace tf {

Q_LOGGING_CATEGORY(netLog, "tf.net")

} // namespace tf
