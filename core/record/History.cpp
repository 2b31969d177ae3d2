// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record/History.h"

#include <QDate>
#include <vector>

namespace record {

namespace {

// Counts judgements per day and reading order in a map keyed by the date text. Year-first dates of
// fixed width sort as text in calendar order, so the map's first entry is the earliest day and
// trimming erases from the front. Add and Set both turn away a malformed date before they touch
// the map, which keeps that order true.
constexpr int32_t kCap = 999999999;  // as the record's counts

bool Digits(const std::string& s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Does no checking of its own: IsDate runs Digits over the same range first.
int Number(const std::string& s, size_t from, size_t n) {
  int v = 0;
  for (size_t i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

size_t Index(Order order) { return order == Order::A ? 0 : 1; }

std::string (*todayOverride)() = nullptr;

}  // namespace

std::string Today() {
  if (todayOverride) return todayOverride();
  return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

void SetToday(std::string (*today)()) { todayOverride = today; }

bool IsDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  if (!Digits(s, 0, 4) || !Digits(s, 5, 2) || !Digits(s, 8, 2)) return false;
  const int month = Number(s, 5, 2), day = Number(s, 8, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void History::Add(const std::string& day, Order order, bool correct, bool atKimariji) {
  if (!IsDate(day)) return;
  // Creates the day with zero counts if it is new. Don't use this reference after the trimming
  // below: when the map is full and this day is the earliest, its own entry is the one erased.
  DayCounts& d = days_[day][Index(order)];
  // Leaving before any count moves keeps correct from passing judged.
  if (d.judged >= kCap) return;
  ++d.judged;
  if (correct) ++d.correct;
  if (correct && atKimariji) ++d.atKimariji;
  while (days_.size() > static_cast<size_t>(kHistoryDays)) days_.erase(days_.begin());
}

DayCounts History::At(const std::string& day, Order order) const {
  const auto it = days_.find(day);
  return it == days_.end() ? DayCounts{} : it->second[Index(order)];
}

void History::Set(const std::string& day, const std::array<DayCounts, 2>& counts) {
  if (!IsDate(day)) return;
  // A day without judgements would otherwise take up one of the kHistoryDays places.
  if (counts[0].judged + counts[1].judged == 0) {
    days_.erase(day);
    return;
  }
  days_[day] = counts;
  while (days_.size() > static_cast<size_t>(kHistoryDays)) days_.erase(days_.begin());
}

}  // namespace record
