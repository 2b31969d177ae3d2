// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The millisecond tick counter: unsigned 32 bits, wrapping, compared as a signed difference.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Tick() = 0;
  // Returns no earlier than the moment Tick() reaches `tick` (or at once if it has).
  // Handles no window event.
  virtual void SleepUntil(uint32_t tick) = 0;
};

// Monotonic, sleeps with the processor given away.
class SystemClock : public Clock {
 public:
  uint32_t Tick() override;
  void SleepUntil(uint32_t tick) override;
};

// The clock every paced display reads; tests install their own.
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the system clock

inline int32_t TickDiff(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }

// Requests that a wait may answer while it sleeps because they change nothing and handle no
// window event (a screen reader's queries). SleepUntil returns once Tick() has reached `tick`,
// or earlier, having answered what came in.
class WaitCompanion {
 public:
  virtual ~WaitCompanion() = default;
  virtual void SleepUntil(Clock& clock, uint32_t tick) = 0;
};
// nullptr: a wait only sleeps.
void SetWaitCompanion(WaitCompanion* companion);

// Blocks until Tick() - last, taken as a signed 32-bit difference, is greater than interval.
// Handles no window event; a WaitCompanion, if set, answers queries meanwhile.
void WaitPast(uint32_t last, int32_t interval);

}  // namespace platform
