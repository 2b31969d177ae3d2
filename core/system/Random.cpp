// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>

namespace platform {

namespace {
// Holds the one engine behind the program's draws, seeds it on demand, and separately fetches
// random bytes from the kernel. Randomize takes its seed from the installed source or, without
// one, from the time of day; Random then advances the engine, so the same seed repeats the same
// draws. Until Randomize runs, the engine has its fixed default seed.
std::mt19937 g_engine;
std::function<uint32_t()> g_seedSource;
}  // namespace

uint32_t TimeOfDayMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // Milliseconds since local midnight: 01:02:03.004 gives 3723004.
  return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ts.tv_nsec / 1000000);
}

void Randomize() { g_engine.seed(g_seedSource ? g_seedSource() : TimeOfDayMs()); }

// n must be at least 1, since the distribution needs a lower bound no greater than its upper one.
int Random(int n) { return std::uniform_int_distribution<int>(0, n - 1)(g_engine); }

void SetSeedSource(std::function<uint32_t()> source) { g_seedSource = std::move(source); }

bool SystemRandomBytes(void* buffer, size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::getrandom(bytes + got, size - got, 0);
    // A signal may interrupt the call before it delivers anything; that is a retry, not a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == size) return true;
  const uint64_t clocks[2] = {static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                              static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(clocks[i / 8 % 2] >> (8 * (i % 8)) ^ (i * 0x9Du));
  return false;
}

}  // namespace platform
