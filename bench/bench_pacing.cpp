// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pacing of the question display: when each character really lands in the question field,
// against the schedule, and the processor time the displays take, with the system clock and,
// for comparison, with a clock that busy-polls its tick counter.
//
//   bench_pacing [--landings N] [--busy-landings N]
//
// Each pace runs whole question verses until at least N landings have been measured.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/BenchWindow.h"
#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Clock.h"

namespace {

// The tick counter polled in a tight loop, as a program without a sleeping wait does.
class BusyClock : public platform::Clock {
 public:
  uint32_t Tick() override { return static_cast<uint32_t>(bench::NowNs() / 1000000LL); }
  void SleepUntil(uint32_t tick) override {
    while (platform::TickDiff(tick, Tick()) > 0) {
    }
  }
};

struct Change {
  int64_t ns;
  QString text;
};

struct PaceResult {
  int interval = 0;
  std::string clockName;
  int verses = 0;
  std::vector<double> errorsMs;  // landing gap minus the scheduled gap
  // Landing time minus the millisecond boundary at which the wait could first end: what is
  // left of the error once the whole-millisecond rounding is taken out.
  std::vector<double> latenessMs;
  double wallS = 0;
  double cpuS = 0;
};

// The poems in a fixed, spread-out order, so every run shows the same verses.
int PoemAt(int i) { return (i * 37) % kPoemCount + 1; }

PaceResult RunPace(TStudyFrm* form, int interval, platform::Clock* clock, const char* clockName, size_t minLandings) {
  PaceResult r;
  r.interval = interval;
  r.clockName = clockName;
  St().Interval = interval;
  platform::SetClock(clock);

  std::vector<Change> changes;
  changes.reserve(64);
  QObject guard;
  QObject::connect(form->EdtKAMI, &QLineEdit::textChanged, &guard, [&changes](const QString& t) {
    changes.push_back({bench::NowNs(), t});
  });

  const double cpu0 = bench::CpuSeconds();
  const int64_t wall0 = bench::NowNs();
  for (int i = 0; r.errorsMs.size() < minLandings; ++i) {
    St().UtaNo = PoemAt(i);
    changes.clear();
    const int64_t started = bench::NowNs();
    form->DispKAMI();
    ++r.verses;
    // The clearing of the field marks the start of the walk; the field is never empty before.
    int64_t prevNs = started;
    bool prevBlank = false;
    for (const Change& c : changes) {
      if (c.text.isEmpty()) {
        prevNs = c.ns;
        prevBlank = false;
        continue;
      }
      const bool blank = c.text.endsWith(QLatin1Char(' '));
      const double gapMs = bench::NsToMs(c.ns - prevNs);
      const double expectedMs = bench::ExpectedGapMs(prevBlank, interval);
      r.errorsMs.push_back(gapMs - expectedMs);
      // The walk keeps the tick read right after the previous landing; its wait ends when the
      // tick is past it by more than the gap.
      const int64_t deadlineNs = (prevNs / 1000000LL + static_cast<int64_t>(expectedMs) + 1) * 1000000LL;
      r.latenessMs.push_back(bench::NsToMs(c.ns - deadlineNs));
      prevNs = c.ns;
      prevBlank = blank;
    }
  }
  r.wallS = static_cast<double>(bench::NowNs() - wall0) / 1e9;
  r.cpuS = bench::CpuSeconds() - cpu0;
  platform::SetClock(nullptr);
  return r;
}

size_t ArgValue(int argc, char** argv, const char* name, size_t fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return static_cast<size_t>(std::stoul(argv[i + 1]));
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t landings = ArgValue(argc, argv, "--landings", 300);
  const size_t busyLandings = ArgValue(argc, argv, "--busy-landings", 100);
  QApplication app(argc, argv);
  bench::BenchWindow window;
  TStudyFrm* form = window.form();

  BusyClock busy;
  std::vector<PaceResult> results;
  for (int interval : {150, 50}) {
    results.push_back(RunPace(form, interval, nullptr, "system (sleeping)", landings));
    results.push_back(RunPace(form, interval, &busy, "busy-polling", busyLandings));
  }

  std::printf("### Pacing of the question display\n\n");
  std::printf(
      "Error = measured gap between two landings in the question field minus the scheduled gap\n"
      "(Interval; 4 x Interval after a phrase-break blank). The wait ends once the whole-millisecond\n"
      "tick, read just after the previous landing, is strictly past Interval, so about 1 ms of every\n"
      "gap is inherent.\n\n");
  std::printf(
      "Both clocks show the same verses in the same order; the busy-polling one only the first\n"
      "few, to keep the run short.\n\n");
  std::printf(
      "Lateness = landing time minus the millisecond boundary at which the wait could first end\n"
      "(the error without that rounding: wake-up and drawing delay).\n\n");
  std::printf(
      "| Interval | clock | verses | landings | error median / p99 / max / min | lateness median / p99 / max "
      "| CPU / wall |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|\n");
  for (const PaceResult& r : results) {
    const bench::Stats s = bench::Summarize(r.errorsMs);
    const bench::Stats l = bench::Summarize(r.latenessMs);
    std::printf("| %d ms | %s | %d | %zu | %s / %s / %s / %s ms | %s / %s / %s ms | %s %% (%s s of %s s) |\n",
                r.interval, r.clockName.c_str(), r.verses, s.n, bench::Fmt(s.median).c_str(), bench::Fmt(s.p99).c_str(),
                bench::Fmt(s.max).c_str(), bench::Fmt(s.min).c_str(), bench::Fmt(l.median).c_str(),
                bench::Fmt(l.p99).c_str(), bench::Fmt(l.max).c_str(), bench::Fmt(100 * r.cpuS / r.wallS, 1).c_str(),
                bench::Fmt(r.cpuS).c_str(), bench::Fmt(r.wallS, 1).c_str());
  }
  std::printf("\n");

  for (const PaceResult& r : results) {
    const bench::Stats s = bench::Summarize(r.errorsMs);
    const std::string at = " @" + std::to_string(r.interval) + " ms";
    const double share = 100 * r.cpuS / r.wallS;
    if (r.clockName.rfind("system", 0) == 0) {
      bench::Summary("Pacing median error" + at, bench::Fmt(s.median) + " ms", "<= 1 ms",
                     bench::Verdict(s.median, 1, "ms"));
      bench::Summary("Pacing p99 error" + at, bench::Fmt(s.p99) + " ms", "<= 3 ms", bench::Verdict(s.p99, 3, "ms"));
      bench::Summary("Pacing max error" + at, bench::Fmt(s.max) + " ms", "-", "-");
      const bench::Stats l = bench::Summarize(r.latenessMs);
      bench::Summary("Lateness past the tick, median / p99" + at,
                     bench::Fmt(l.median) + " / " + bench::Fmt(l.p99) + " ms", "-", "-");
      bench::Summary("CPU share of display" + at, bench::Fmt(share, 2) + " %", "<= 2 %",
                     bench::Verdict(share, 2, "points"));
    } else {
      bench::Summary("CPU share, busy-polling clock" + at, bench::Fmt(share, 1) + " %", "(comparison)", "-");
      bench::Summary("Median error, busy-polling clock" + at, bench::Fmt(s.median) + " ms", "(comparison)", "-");
    }
  }
  return 0;
}
