// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Input latency during a question display: a Return key queued for the focused answer button
// at a random moment of the display (from another thread, as the window system delivers a
// key while the program is busy) until the button's handler runs.
//
//   bench_latency [--trials-150 N] [--trials-50 N] [--seed S]
//
// Once the key has been handled the rest of the display runs on a clock that never waits,
// so each trial costs only the time up to its key.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/BenchWindow.h"
#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Clock.h"
#include "core/system/Cp932.h"

namespace {

// Jumps ahead instead of waiting: every wait ends at once.
class JumpClock : public platform::Clock {
 public:
  uint32_t Tick() override { return static_cast<uint32_t>(bench::NowNs() / 1000000LL) + offset_; }
  void SleepUntil(uint32_t tick) override {
    const int32_t ahead = platform::TickDiff(tick, Tick());
    if (ahead > 0) offset_ += static_cast<uint32_t>(ahead);
  }

 private:
  uint32_t offset_ = 0;
};

struct PaceLatency {
  int interval = 0;
  std::vector<double> latenciesMs;
  int late = 0;  // keys that arrived only after the question had been shown in full
};

PaceLatency RunPace(TStudyFrm* form, int interval, int trials, std::mt19937& rng) {
  PaceLatency r;
  r.interval = interval;
  St().Interval = interval;
  JumpClock jump;

  bool armed = false;
  int64_t handledNs = 0;
  QObject guard;
  QObject::connect(form->BtnANSWER, &QPushButton::pressed, &guard, [&] {
    if (!armed) return;
    armed = false;
    handledNs = bench::NowNs();
    platform::SetClock(&jump);  // the answer and the rest of the question need not be waited for
  });

  std::uniform_int_distribution<int> poem(1, kPoemCount);
  std::uniform_real_distribution<double> moment(0.02, 0.92);
  for (int t = 0; t < trials; ++t) {
    platform::SetClock(nullptr);
    St().UtaNo = poem(rng);
    const QString verse = platform::FromCp932(Karuta[St().UtaNo].Kami.Str());
    const double durationMs = bench::ExpectedDurationMs(bench::LandingsOf(verse), interval);
    // As during a real question: the answer button enabled, focused, the answer field empty.
    form->EdtSHIMO->clear();
    form->BtnANSWER->setEnabled(true);
    form->BtnANSWER->setFocus();
    armed = true;
    handledNs = 0;

    std::atomic<int64_t> postedNs{0};
    const int64_t startNs = bench::NowNs();
    const int64_t atNs = startNs + static_cast<int64_t>(moment(rng) * durationMs * 1e6);
    QWidget* target = form->BtnANSWER;
    // Made here: the event's constructor may create the keyboard device, a child of the
    // application that belongs to this thread.
    auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    std::thread key([&postedNs, atNs, target, press] {
      bench::SleepUntilNs(atNs);
      postedNs = bench::NowNs();
      QCoreApplication::postEvent(target, press);
    });
    form->DispKAMI();
    if (handledNs == 0) ++r.late;
    key.join();
    while (handledNs == 0) QApplication::processEvents(QEventLoop::AllEvents, 10);
    r.latenciesMs.push_back(bench::NsToMs(handledNs - postedNs.load()));
  }
  platform::SetClock(nullptr);
  return r;
}

int ArgValue(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::stoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials150 = ArgValue(argc, argv, "--trials-150", 30);
  const int trials50 = ArgValue(argc, argv, "--trials-50", 40);
  std::mt19937 rng(static_cast<unsigned>(ArgValue(argc, argv, "--seed", 20240601)));
  QApplication app(argc, argv);
  bench::BenchWindow window;
  TStudyFrm* form = window.form();

  std::vector<PaceLatency> results;
  results.push_back(RunPace(form, 150, trials150, rng));
  results.push_back(RunPace(form, 50, trials50, rng));

  std::printf("### Input latency during a question display\n\n");
  std::printf(
      "From a Return key queued for the focused answer button at a random moment of the question\n"
      "display to the button's handler. Events are handled between the steps of the walk: every\n"
      "Interval, but only 4 x Interval after a phrase-break blank.\n\n");
  std::printf("| Interval | keys | median | p90 | max | min | > Interval | keys after the display |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const PaceLatency& r : results) {
    const bench::Stats s = bench::Summarize(r.latenciesMs);
    int over = 0;
    for (double v : r.latenciesMs) over += v > r.interval + 2;
    std::printf("| %d ms | %zu | %s ms | %s ms | %s ms | %s ms | %d | %d |\n", r.interval, s.n,
                bench::Fmt(s.median, 1).c_str(), bench::Fmt(s.p90, 1).c_str(), bench::Fmt(s.max, 1).c_str(),
                bench::Fmt(s.min, 1).c_str(), over, r.late);
  }
  std::printf("\n");
  for (const PaceLatency& r : results) {
    const bench::Stats s = bench::Summarize(r.latenciesMs);
    const std::string at = " @" + std::to_string(r.interval) + " ms";
    // The longest step of the walk bounds the wait; a few milliseconds cover the wake-up.
    const double bound = 4.0 * r.interval + 5;
    const std::string target = "<= longest step + 5 ms (4 x Interval + 5 = " + bench::Fmt(bound, 0) + " ms)";
    bench::Summary("Key latency median / p90" + at, bench::Fmt(s.median, 1) + " / " + bench::Fmt(s.p90, 1) + " ms",
                   "(~Interval)", "-");
    bench::Summary("Key latency max" + at, bench::Fmt(s.max, 1) + " ms", target, bench::Verdict(s.max, bound, "ms", 1));
  }
  return 0;
}
