// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hash of key names in a section's index: SipHash-2-4 of the name in lower case, under a
// key drawn from the system's random source once per run. Names chosen to land in one slot
// cannot be made without that key, so no file can make loading or saving quadratic.
#include <cstdint>
#include <string_view>

namespace ini {

uint64_t KeyNameHash(std::string_view name);

}  // namespace ini
