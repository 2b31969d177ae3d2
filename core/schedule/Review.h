// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 今日の復習: which poems are due today, what is due on the days ahead, and the review's own
// settings (the set it draws from, the retention, new poems a day). Plain data and rules: the
// settings' section in the settings file is read and written in core/settings/ReviewSection.h.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/poems/Counts.h"
#include "core/record/History.h"
#include "core/schedule/Fsrs.h"
#include "core/schedule/Sets.h"

namespace schedule {

// A local date "YYYY-MM-DD" as a day number (consecutive days differ by one); nothing for
// anything else.
std::optional<int32_t> DayNumber(const std::string& date);
// The date of a day number, "YYYY-MM-DD".
std::string DateOf(int32_t day);

// The memory of every poem in both reading orders, index 1..100.
struct Deck {
  std::array<Memory, kPoemCount + 1> a{};
  std::array<Memory, kPoemCount + 1> b{};
  Memory& At(record::Order order, int poem) { return (order == record::Order::A ? a : b)[static_cast<size_t>(poem)]; }
  const Memory& At(record::Order order, int poem) const {
    return (order == record::Order::A ? a : b)[static_cast<size_t>(poem)];
  }
};

constexpr int kDefaultNewPerDay = 10;
constexpr int kDefaultRetentionPercent = 90;

struct ReviewSettings {
  PoemSet set;                                      // the set the review and the practice draw from
  int retentionPercent = kDefaultRetentionPercent;  // kMinRetentionPercent..kMaxRetentionPercent
  int newPerDay = kDefaultNewPerDay;                // 0..kPoemCount
  bool operator==(const ReviewSettings& o) const {
    return set == o.set && retentionPercent == o.retentionPercent && newPerDay == o.newPerDay;
  }
};
constexpr int kMinRetentionPercent = 70;
constexpr int kMaxRetentionPercent = 99;

// Today's review of the poems `poems`, in the order given (the order on display): first every
// poem judged before and due by today, then never-judged poems in that order, as many as are
// left of newPerDay after the poems first judged today.
std::vector<int> DueToday(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                          int newPerDay);
// The earliest day after today on which one of the poems falls due; tomorrow when nothing was
// judged before that day but new poems are left. Nothing when the poems are none.
std::optional<int32_t> NextDueDay(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                                  int newPerDay);
// How many of the poems (judged before) fall due on each of the days today+1 .. today+days;
// the overdue ones count today and are not in the list.
std::vector<int> DueForecast(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                             int days);

}  // namespace schedule
