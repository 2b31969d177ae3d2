// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace platform {
// Turns SIGTERM, SIGHUP and SIGINT, and the end of the desktop session, into a call of
// onEnd on the UI thread, delivered with the other waiting events.
void InstallTerminationHandler(std::function<void()> onEnd);
// What the end of the desktop session calls (the session manager asks for our data): runs
// onEnd at once, since the session may end as soon as the request returns.
void EndOfSession();
}  // namespace platform
