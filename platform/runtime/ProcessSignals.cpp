/*
 * Ignores SIGXFSZ so that oversized writes fail with EFBIG.
 */
#include "platform/runtime/ProcessSignals.h"

#include <csignal>

namespace platform {

void letFileSizeLimitFailWrites() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace platform
