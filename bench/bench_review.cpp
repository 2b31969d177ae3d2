// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review log and the scheduler with ten years of judgements (200,000 rows):
//
//   bench_review [--rows N] [--runs N] [--commits N]
//
// - start-up added: opening the log and reading every poem's memory from it, as the window
//   does at creation, each run with a new connection;
// - a judgement's commit: appending one row to the full log (WAL, synchronous=NORMAL), on disk
//   in a folder under /var/tmp (not a tmpfs where there is one);
// - today's review list: every poem of both orders, from the memory read at start.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "core/log/ReviewLog.h"
#include "core/schedule/Fsrs.h"
#include "core/schedule/Review.h"

namespace {

int Arg(int argc, char** argv, const char* name, int def) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return def;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = Arg(argc, argv, "--rows", 200000);
  const int runs = Arg(argc, argv, "--runs", 30);
  const int commits = Arg(argc, argv, "--commits", 500);

  char tmpl[] = "/var/tmp/pivra-bench-review-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("bench_review: mkdtemp");
    return 1;
  }
  const std::string dir = tmpl;
  const std::string path = dir + "/" + reviewlog::kFileName;

  // Ten years of daily use: rows spread evenly over 3650 days, each poem judged in turn, its
  // memory carried by the scheduler as the program does.
  const int32_t today = *schedule::DayNumber("2026-12-16");
  const int32_t first = today - 3650;
  const schedule::Fsrs fsrs;
  schedule::Deck deck;
  const int64_t fillStart = bench::NowNs();
  {
    reviewlog::Log log(path);
    for (int i = 0; i < rows; ++i) {
      const int32_t day = first + static_cast<int32_t>(static_cast<int64_t>(i) * 3650 / rows);
      const record::Order order = i % 3 == 0 ? record::Order::B : record::Order::A;
      const int poem = static_cast<int>((static_cast<unsigned>(i) * 37u) % 100u) + 1;
      const bool correct = (i * 7) % 10 < 8;
      const int kana = correct ? 3 + i % 10 : 17;
      schedule::Memory& m = deck.At(order, poem);
      m = fsrs.Review(m, day, schedule::RatingOf(correct, kana, 3, 17));
      reviewlog::Entry e;
      e.utcMs = static_cast<int64_t>(day - 2440588) * 86400000LL + 43200000LL;
      e.day = schedule::DateOf(day);
      e.order = order;
      e.poem = poem;
      e.correct = correct;
      e.kana = kana;
      e.kimariji = 3;
      e.reactionMs = 500 + i % 3000;
      e.difficulty = m.difficulty;
      e.stability = m.stability;
      e.due = schedule::DateOf(m.dueDay);
      std::string why;
      if (!log.Append(e, &why)) {
        std::fprintf(stderr, "bench_review: %s\n", why.c_str());
        return 1;
      }
    }
  }
  std::printf("filled %d rows in %.1f s; file %.1f MB\n", rows, bench::NsToMs(bench::NowNs() - fillStart) / 1000,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6);

  std::vector<double> startup, list, commit, window;
  std::vector<int> poems;
  for (int n = 1; n <= 100; ++n) poems.push_back(n);
  size_t due = 0;
  for (int r = 0; r < runs; ++r) {
    const int64_t t0 = bench::NowNs();
    reviewlog::Log log(path);
    schedule::Deck read;
    std::string why;
    if (!log.Load(&read, &why)) {
      std::fprintf(stderr, "bench_review: %s\n", why.c_str());
      return 1;
    }
    const int64_t t1 = bench::NowNs();
    due = schedule::DueToday(read, record::Order::A, poems, today, 10).size() +
          schedule::DueToday(read, record::Order::B, poems, today, 10).size();
    const int64_t t2 = bench::NowNs();
    // What opening the 成績 window asks of the log: the last three reaction times of every poem
    // in both orders, and each order's review count on each day the chart shows.
    size_t facts = 0;
    for (record::Order o : {record::Order::A, record::Order::B}) {
      for (int n = 1; n <= 100; ++n) facts += log.RecentReactions(o, n, 3).size();
      for (int back = 0; back < 30; ++back)
        facts += static_cast<size_t>(log.CountOn(schedule::DateOf(today - back), reviewlog::Source::Review, o));
    }
    const int64_t t3 = bench::NowNs();
    if (facts == 0) std::fprintf(stderr, "bench_review: no reaction times read\n");
    startup.push_back(bench::NsToMs(t1 - t0));
    list.push_back(bench::NsToMs(t2 - t1));
    window.push_back(bench::NsToMs(t3 - t2));
  }
  {
    reviewlog::Log log(path);
    for (int i = 0; i < commits; ++i) {
      reviewlog::Entry e;
      e.utcMs = 1797400000000LL + i;
      e.day = "2026-12-16";
      e.poem = i % 100 + 1;
      e.correct = true;
      e.kana = 4;
      e.kimariji = 3;
      e.difficulty = 5;
      e.stability = 10;
      e.due = "2026-12-26";
      std::string why;
      const int64_t t0 = bench::NowNs();
      if (!log.Append(e, &why)) {
        std::fprintf(stderr, "bench_review: %s\n", why.c_str());
        return 1;
      }
      commit.push_back(bench::NsToMs(bench::NowNs() - t0));
    }
  }
  std::filesystem::remove_all(dir);

  const bench::Stats s = bench::Summarize(startup), l = bench::Summarize(list), c = bench::Summarize(commit),
                     w = bench::Summarize(window);
  std::printf("start-up (open + memory of 200 poem-orders): median %.2f ms, max %.2f ms over %zu runs\n", s.median,
              s.max, s.n);
  std::printf("commit: median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms over %zu\n", c.median, c.p90, c.p99, c.max,
              c.n);
  std::printf("today's list (both orders, %zu poems due): median %.4f ms, max %.4f ms\n", due, l.median, l.max);
  std::printf("成績 window's reads (200 poem-orders x 3 reaction times, 60 day counts): median %.2f ms, max %.2f ms\n",
              w.median, w.max);
  const std::string n = std::to_string(rows);
  bench::Summary("Review log start-up added, " + n + " rows (median / max)",
                 bench::Fmt(s.median) + " / " + bench::Fmt(s.max) + " ms", "<= 50 ms", bench::Verdict(s.max, 50, "ms"));
  bench::Summary("Judgement commit on disk, " + n + " rows (median / p99)",
                 bench::Fmt(c.median, 3) + " / " + bench::Fmt(c.p99, 3) + " ms", "median <= 5 ms",
                 bench::Verdict(c.median, 5, "ms"));
  bench::Summary("Today's review list (median / max)", bench::Fmt(l.median, 4) + " / " + bench::Fmt(l.max, 4) + " ms",
                 "<= 10 ms", bench::Verdict(l.max, 10, "ms"));
  bench::Summary("成績 window's reads of the log (median / max)",
                 bench::Fmt(w.median) + " / " + bench::Fmt(w.max) + " ms", "<= 50 ms", bench::Verdict(w.max, 50, "ms"));
  return 0;
}
