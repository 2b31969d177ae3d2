// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
// The run's pseudo-random generator: seeded from the time of day in milliseconds.
void Randomize();
// A uniform integer in 0..n-1.
int Random(int n);
// Tests replace the seed source to replay a run; nullptr restores the time of day.
void SetSeedSource(std::function<uint32_t()> source);
uint32_t TimeOfDayMs();
// Fills the buffer from the system's random source (getrandom); false when there is none, and
// the buffer is then filled from the clocks, which at least no one can know beforehand.
bool SystemRandomBytes(void* buffer, size_t size);
}  // namespace platform
