#include "core/system/Random.h"

#include <ctime>
#include <random>

namespace platform {

namespace {
std::mt19937 g_engine;
std::function<uint32_t()> g_seedSource;
}  // namespace

uint32_t TimeOfDayMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ts.tv_nsec / 1000000);
}

void Randomize() { g_engine.seed(g_seedSource ? g_seedSource() : TimeOfDayMs()); }

int Random(int n) { return std::uniform_int_distribution<int>(0, n - 1)(g_engine); }

void SetSeedSource(std::function<uint32_t()> source) { g_seedSource = std::move(source); }

}  // namespace platform
