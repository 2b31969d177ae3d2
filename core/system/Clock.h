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

// Blocks until Tick() - last, taken as a signed 32-bit difference, is greater than interval.
void WaitPast(uint32_t last, int32_t interval);

}  // namespace platform
