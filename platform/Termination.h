#pragma once
#include <functional>

namespace platform {
// Turns SIGTERM, SIGHUP and SIGINT, and the end of the desktop session, into a call of
// onEnd on the UI thread, delivered with the other waiting events.
void InstallTerminationHandler(std::function<void()> onEnd);
}  // namespace platform
