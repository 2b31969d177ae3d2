// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/schedule/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace schedule {

// Works out a poem's next memory and due day from its old memory, the day and a rating. The
// constructor derives the curve's factor and the interval modifier from the retention, and nothing
// changes them afterwards. Review then takes starting values from the weights for a first
// judgement; for later ones it gets the recall chance from the elapsed days, then the new
// difficulty and stability, and lastly the interval. It returns a new Memory and leaves the old
// one as it was.
const double kDefaultWeights[kWeightCount] = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                              0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                              1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

namespace {

const double* const w = kDefaultWeights;
constexpr double kMinStability = 0.001;

// Every intermediate value is kept to eight decimals, as the reference implementation does, so
// that an interval that lies on a half day rounds the same way in both.
double Round8(double x) { return std::floor(x * 1e8 + 0.5) / 1e8; }

// Not clamped here: Easy comes to about -4.77, which NextDifficulty uses as it is, while Review
// brings a first difficulty into 1..10.
double InitDifficulty(Rating g) { return Round8(w[4] - std::exp((static_cast<int>(g) - 1) * w[5]) + 1); }

double NextDifficulty(double d, Rating g) {
  // Good leaves the difficulty alone at this step, Hard and Again raise it, Easy lowers it. From
  // 5, Again adds 6.0388 * 5 / 9, about 3.35.
  const double delta = -w[6] * (static_cast<int>(g) - 3);
  const double damped = d + Round8(delta * (10 - d) / 9);  // smaller steps near 10
  // Pulls the result slightly towards the Easy starting value, with weight w[7].
  const double reverted = Round8(w[7] * InitDifficulty(Rating::Easy) + (1 - w[7]) * damped);
  return std::clamp(reverted, 1.0, 10.0);
}

double RecallStability(double d, double s, double r, Rating g) {
  const double hard = g == Rating::Hard ? w[15] : 1;
  const double easy = g == Rating::Easy ? w[16] : 1;
  // The growth term is zero at r = 1 and rises as r falls, so a poem recalled when nearly
  // forgotten gains the most. The Hard and Easy factors scale the growth alone, not s itself.
  const double next =
      s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp((1 - r) * w[10]) - 1) * hard * easy);
  return Round8(std::clamp(next, kMinStability, 36500.0));
}

double ForgetStability(double d, double s, double r) {
  const double next = w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp((1 - r) * w[14]);
  return Round8(std::clamp(next, kMinStability, 36500.0));
}

double SameDayStability(double s, Rating g) {
  // At s = 1, Good gives a factor of about 1.05 and Hard about 0.61, which the next line lifts to
  // 1.
  double inc = std::pow(s, -w[19]) * std::exp(w[17] * (static_cast<int>(g) - 3 + w[18]));
  if (g >= Rating::Hard) inc = std::max(inc, 1.0);  // a right answer never lowers it
  return Round8(std::clamp(s * inc, kMinStability, 36500.0));
}

}  // namespace

Rating RatingOf(bool correct, int kanaSeen, int kimarijiKana, int verseKana) {
  if (!correct) return Rating::Again;
  // Tested before the whole-verse case, so a 決まり字 as long as the verse rates Easy, not Hard.
  if (kanaSeen == kimarijiKana) return Rating::Easy;
  if (kanaSeen < kimarijiKana || kanaSeen >= verseKana) return Rating::Hard;
  return Rating::Good;
}

Fsrs::Fsrs(double retention) : retention_(std::clamp(retention, 0.7, 0.99)) {
  const double decay = -w[20];
  // Chosen so that Recall gives 0.9 when the elapsed days equal the stability.
  factor_ = Round8(std::pow(0.9, 1 / decay) - 1);
  // About 1 at a retention of 0.9, where the interval is then the rounded stability; a higher
  // retention makes it smaller.
  modifier_ = Round8((std::pow(retention_, 1 / decay) - 1) / factor_);
}

double Fsrs::Recall(const Memory& m, int32_t day) const {
  // An unseen memory has stability 0, which must not reach the division below.
  if (!m.seen) return 0;
  const double t = std::max(0, day - m.lastDay);
  return Round8(std::pow(1 + factor_ * t / m.stability, -w[20]));
}

int32_t Fsrs::Interval(double stability) const {
  // Rounds halves up: 2.5 days become 3, and 0.4 becomes 0, which the clamp lifts to 1.
  const double days = std::floor(stability * modifier_ + 0.5);
  return static_cast<int32_t>(std::clamp(days, 1.0, static_cast<double>(kMaxInterval)));
}

Memory Fsrs::Review(const Memory& m, int32_t day, Rating g) const {
  Memory next;
  next.seen = true;
  next.firstDay = m.seen ? m.firstDay : day;
  // If the clock went back, the old day stands and elapsed is 0, which selects the same-day
  // formula.
  next.lastDay = std::max(day, m.lastDay);
  if (!m.seen) {
    next.lastDay = day;
    next.difficulty = std::clamp(InitDifficulty(g), 1.0, 10.0);
    // The first four weights are the starting stabilities by rating: Easy starts at 8.2956 days,
    // so it is due after 8 at the default retention.
    next.stability = std::max(w[static_cast<int>(g) - 1], 0.1);
    next.dueDay = day + Interval(next.stability);
    return next;
  }
  const int32_t elapsed = next.lastDay - m.lastDay;
  const double d = m.difficulty, s = m.stability;
  const double r = Recall(m, next.lastDay);
  next.difficulty = NextDifficulty(d, g);
  // The stability a rating would give, at this elapsed time.
  const auto stabilityFor = [&](Rating h) {
    if (elapsed == 0) return SameDayStability(s, h);
    // A miss on a later day takes the smaller of s divided by about 1.05 and the forgetting
    // formula, so it cannot raise the stability.
    if (h == Rating::Again)
      return std::clamp(Round8(s / std::exp(w[17] * w[18])), kMinStability, ForgetStability(d, s, r));
    return RecallStability(d, s, r, h);
  };
  next.stability = stabilityFor(g);
  int32_t interval = Interval(next.stability);
  // A better answer never comes back sooner than a worse one: Hard at most Good, Good after
  // Hard, Easy after Good.
  if (g != Rating::Again) {
    // If all three intervals come to 5 days, Hard stays at 5, Good becomes 6 and Easy 7. This
    // moves the due day alone; the stability keeps its computed value.
    int32_t hard = Interval(stabilityFor(Rating::Hard));
    int32_t good = Interval(stabilityFor(Rating::Good));
    hard = std::min(hard, good);
    good = std::max(good, hard + 1);
    const int32_t easy = std::max(Interval(stabilityFor(Rating::Easy)), good + 1);
    interval = g == Rating::Hard ? hard : g == Rating::Good ? good : easy;
  }
  next.dueDay = next.lastDay + interval;
  return next;
}

}  // namespace schedule
