// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

// Gives a millisecond tick from the monotonic clock, which setting the wall clock does not
// disturb, and waits on it. WaitPast uses the clock given to SetClock, or the system one, and lets
// a companion do the sleeping if one is set. Both are held as bare pointers, so they must outlive
// their use here.
int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

SystemClock g_system;
Clock* g_clock = &g_system;
WaitCompanion* g_companion = nullptr;

}  // namespace

uint32_t SystemClock::Tick() { return static_cast<uint32_t>(MonotonicNs() / 1000000LL); }

void SystemClock::SleepUntil(uint32_t tick) {
  for (;;) {
    const int64_t nowNs = MonotonicNs();
    const int32_t ahead = TickDiff(tick, static_cast<uint32_t>(nowNs / 1000000LL));
    if (ahead <= 0) return;
    // Sleep to the exact millisecond boundary at which the counter reaches `tick`.
    const int64_t targetNs = (nowNs / 1000000LL + ahead) * 1000000LL;
    timespec ts{static_cast<time_t>(targetNs / 1000000000LL), static_cast<long>(targetNs % 1000000000LL)};
    const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
    // A signal only sends the loop round to measure again; any other error ends the wait early.
    if (rc != 0 && rc != EINTR) return;
  }
}

Clock& CurrentClock() { return *g_clock; }

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_system; }

void SetWaitCompanion(WaitCompanion* companion) { g_companion = companion; }

void WaitPast(uint32_t last, int32_t interval) {
  Clock& clock = CurrentClock();
  // With last 100 and interval 16 the deadline is 117, the first tick more than 16 past last.
  const uint32_t deadline = last + static_cast<uint32_t>(interval) + 1u;
  while (TickDiff(clock.Tick(), last) <= interval) {
    if (g_companion)
      g_companion->SleepUntil(clock, deadline);
    else
      clock.SleepUntil(deadline);
  }
}

}  // namespace platform
