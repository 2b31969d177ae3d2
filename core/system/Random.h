#pragma once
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
}  // namespace platform
