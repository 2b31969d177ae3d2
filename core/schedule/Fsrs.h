// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spaced repetition by FSRS-6: for each poem and reading order, how hard it is (difficulty
// 1..10), how long it stays (stability: the days until the chance of recalling it falls to
// 90 %), when it is due, and the chance of recalling it now. Days are local calendar days,
// counted as whole day numbers; a judgement on the day of the last one goes through the
// same-day (short-term) formula. No learning steps and no random spread of the intervals:
// the same history always gives the same dates.
#include <cstdint>

namespace schedule {

// How well a poem was known, from the drill's judgement (RatingOf).
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// はずれ: Again. Correct with fewer kana on screen than the 決まり字 (a guess) or with the
// whole verse: Hard. Correct with exactly the 決まり字: Easy. Correct later than it: Good.
Rating RatingOf(bool correct, int kanaSeen, int kimarijiKana, int verseKana);

constexpr int kWeightCount = 21;
// The published FSRS-6 default weights w0..w20.
extern const double kDefaultWeights[kWeightCount];
constexpr double kDefaultRetention = 0.9;
constexpr int32_t kMaxInterval = 36500;  // days

struct Memory {
  bool seen = false;      // judged at least once; the rest is meaningful only then
  double difficulty = 0;  // 1..10
  double stability = 0;   // days
  int32_t lastDay = 0;    // day number of the last judgement
  int32_t dueDay = 0;     // day number on which it is due
  int32_t firstDay = 0;   // day number of the first judgement
  bool operator==(const Memory& o) const {
    return seen == o.seen && difficulty == o.difficulty && stability == o.stability && lastDay == o.lastDay &&
           dueDay == o.dueDay && firstDay == o.firstDay;
  }
};

class Fsrs {
 public:
  // retention: the chance of recall at which a poem falls due, 0 < retention < 1 (taken
  // into 0.7..0.99).
  explicit Fsrs(double retention = kDefaultRetention);
  double Retention() const { return retention_; }

  // The memory after a judgement on day `day` (never before m.lastDay: an earlier day counts
  // as the same day).
  Memory Review(const Memory& m, int32_t day, Rating rating) const;
  // The chance of recalling the poem on day `day`: 0 for one never judged.
  double Recall(const Memory& m, int32_t day) const;
  // Days until the chance falls to the retention, 1..kMaxInterval.
  int32_t Interval(double stability) const;

 private:
  double retention_;
  double factor_;    // of the forgetting curve, from the decay w20
  double modifier_;  // interval per day of stability at this retention
};

}  // namespace schedule
