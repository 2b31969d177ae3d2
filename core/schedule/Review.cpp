// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/schedule/Review.h"

#include <QDate>
#include <algorithm>

namespace schedule {

// Selects the poems to review from a Deck, and tells when the next ones fall due, without changing
// the deck. Days are compared as Julian day numbers, which DayNumber and DateOf convert from and
// to text; IsDate settles the shape, and QDate then rejects dates such as 2023-02-31 that pass it.
// The functions that take a poem list skip numbers outside 1..kPoemCount, because Deck::At indexes
// its arrays unchecked.
std::optional<int32_t> DayNumber(const std::string& date) {
  if (!record::IsDate(date)) return std::nullopt;
  const QDate d = QDate::fromString(QString::fromLatin1(date.data(), static_cast<int>(date.size())), Qt::ISODate);
  if (!d.isValid()) return std::nullopt;
  return static_cast<int32_t>(d.toJulianDay());
}

std::string DateOf(int32_t day) { return QDate::fromJulianDay(day).toString(Qt::ISODate).toStdString(); }

namespace {
// Counts over the whole deck, not the poems asked for, so changing the set gives no fresh
// allowance. With 10 a day and 4 started, 6 are left.
int NewLeft(const Deck& deck, record::Order order, int32_t today, int newPerDay) {
  int started = 0;
  for (int n = 1; n <= kPoemCount; ++n) {
    const Memory& m = deck.At(order, n);
    if (m.seen && m.firstDay == today) ++started;
  }
  return std::max(0, newPerDay - started);
}
}  // namespace

std::vector<int> DueToday(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                          int newPerDay) {
  std::vector<int> due;
  for (int n : poems) {
    if (n < 1 || n > kPoemCount) continue;
    const Memory& m = deck.At(order, n);
    if (m.seen && m.dueDay <= today) due.push_back(n);
  }
  int left = NewLeft(deck, order, today, newPerDay);
  for (int n : poems) {
    // Testing for exactly 0 is enough because NewLeft never returns a negative number.
    if (left == 0) break;
    if (n < 1 || n > kPoemCount || deck.At(order, n).seen) continue;
    due.push_back(n);
    --left;
  }
  return due;
}

std::optional<int32_t> NextDueDay(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                                  int newPerDay) {
  std::optional<int32_t> next;
  bool unseen = false;
  for (int n : poems) {
    if (n < 1 || n > kPoemCount) continue;
    const Memory& m = deck.At(order, n);
    if (!m.seen) {
      unseen = true;
      continue;
    }
    // An overdue poem counts as tomorrow: due on day 97 with today 100, it gives 101.
    const int32_t day = std::max(m.dueDay, today + 1);
    if (!next || day < *next) next = day;
  }
  // Tomorrow is the earliest possible answer, so it may replace whatever the loop found.
  if (unseen && newPerDay > 0) next = today + 1;
  return next;
}

std::vector<int> DueForecast(const Deck& deck, record::Order order, const std::vector<int>& poems, int32_t today,
                             int days) {
  // A negative number of days gives an empty list.
  std::vector<int> out(static_cast<size_t>(std::max(days, 0)), 0);
  for (int n : poems) {
    if (n < 1 || n > kPoemCount) continue;
    const Memory& m = deck.At(order, n);
    const int32_t ahead = m.dueDay - today;
    // Tomorrow goes to index 0. An unseen poem's dueDay means nothing, hence the test of seen.
    if (m.seen && ahead >= 1 && ahead <= days) ++out[static_cast<size_t>(ahead - 1)];
  }
  return out;
}

}  // namespace schedule
