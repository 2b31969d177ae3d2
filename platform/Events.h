// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
namespace platform {
// Handles every window event that is waiting, then returns; their handlers run inside this call.
void ProcessMessages();
}  // namespace platform
