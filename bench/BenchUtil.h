// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the benchmarks: clocks, resource usage, order statistics and the
// lines every benchmark prints for run-benchmarks.sh.
//
// Output convention: a line starting with "SUMMARY|" is a row of the combined table
// (metric|value|target|verdict); every other line is detail, copied as it is.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

inline int64_t NowNs(clockid_t id = CLOCK_MONOTONIC) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline double NsToMs(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Processor time of this process, user and system, in seconds.
inline double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Sleeps until the monotonic clock reaches ns.
inline void SleepUntilNs(int64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

struct Stats {
  size_t n = 0;
  double min = 0, median = 0, p90 = 0, p99 = 0, max = 0, mean = 0;
};

// Nearest-rank percentile of sorted values, q in [0, 1].
inline double Percentile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

inline Stats Summarize(std::vector<double> v) {
  Stats s;
  s.n = v.size();
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.min = v.front();
  s.max = v.back();
  // The median of an even count is the mean of the two middle values.
  const size_t h = v.size() / 2;
  s.median = v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
  s.p90 = Percentile(v, 0.90);
  s.p99 = Percentile(v, 0.99);
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  return s;
}

inline std::string Fmt(double v, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// "met", or how far the value is over its upper limit.
inline std::string Verdict(double value, double limit, const std::string& unit, int decimals = 2) {
  if (value <= limit) return "met";
  // A miss too small for the usual decimals still shows as a number above zero.
  while (decimals < 3 && value - limit < 0.5 * std::pow(10.0, -decimals)) ++decimals;
  return "missed by " + Fmt(value - limit, decimals) + " " + unit;
}

inline void Summary(const std::string& metric, const std::string& value, const std::string& target,
                    const std::string& verdict) {
  std::printf("SUMMARY|%s|%s|%s|%s\n", metric.c_str(), value.c_str(), target.c_str(), verdict.c_str());
}

}  // namespace bench
