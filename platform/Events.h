#pragma once
namespace platform {
// Handles every window event that is waiting, then returns; their handlers run inside this call.
void ProcessMessages();
}  // namespace platform
