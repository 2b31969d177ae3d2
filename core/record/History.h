// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 history: per local day and reading order, how many judgements, how many correct
// and how many correct at exactly the 決まり字. Kept in a section of its own, one key a day.
// No widgets: standard C++ over the settings file.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace record {

// A: upper verse asked first (the normal order); B: lower verse asked first.
enum class Order { A, B };

// The most recent days that have judgements are kept, however long ago they were.
constexpr int kHistoryDays = 366;

struct DayCounts {
  int32_t judged = 0;
  int32_t correct = 0;
  int32_t atKimariji = 0;  // correct with exactly the 決まり字 on screen
  bool operator==(const DayCounts& o) const {
    return judged == o.judged && correct == o.correct && atKimariji == o.atKimariji;
  }
};

// "YYYY-MM-DD" with a month 01..12 and a day 01..31.
bool IsDate(const std::string& s);

// The local date now, "YYYY-MM-DD". Tests set their own day with SetToday; nullptr returns
// to the clock.
std::string Today();
void SetToday(std::string (*today)());

class History {
 public:
  // One judgement on the day (YYYY-MM-DD; anything else is ignored). Counts stop at the
  // record's cap together. Beyond kHistoryDays days the earliest goes.
  void Add(const std::string& day, Order order, bool correct, bool atKimariji);
  DayCounts At(const std::string& day, Order order) const;
  // Every kept day, earliest first: A's counts, then B's.
  const std::map<std::string, std::array<DayCounts, 2>>& Days() const { return days_; }
  void Clear() { days_.clear(); }
  bool Empty() const { return days_.empty(); }

  // The counts of a day as they were kept (a day without a judgement is dropped). Beyond
  // kHistoryDays days the earliest go.
  void Set(const std::string& day, const std::array<DayCounts, 2>& counts);

 private:
  std::map<std::string, std::array<DayCounts, 2>> days_;
};

}  // namespace record
