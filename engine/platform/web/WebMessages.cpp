#include "engine/platform/PlatformMessages.h"

namespace tq::platform {

// Nothing under the browser backends writes messages of its own: the page
// reports to the console itself.
void sendPlatformMessagesToLog() {}

void dropPlatformMessages() {}

} // namespace tq::platform
