// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record/History.h"

#include <QDate>
#include <vector>

namespace record {

namespace {

constexpr int32_t kCap = 999999999;  // as the record's counts

bool Digits(const std::string& s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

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
  DayCounts& d = days_[day][Index(order)];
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

std::string History::FormatValue(const std::array<DayCounts, 2>& d) {
  std::string v;
  for (const DayCounts& c : d) {
    if (!v.empty()) v += ",";
    v += std::to_string(c.judged) + "," + std::to_string(c.correct) + "," + std::to_string(c.atKimariji);
  }
  return v;
}

bool History::ParseValue(const std::string& value, std::array<DayCounts, 2>* d) {
  std::vector<int32_t> n;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const size_t len = (comma == std::string::npos ? value.size() : comma) - start;
    if (len < 1 || len > 9 || !Digits(value, start, len)) return false;
    n.push_back(Number(value, start, len));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (n.size() != 6) return false;
  for (size_t o = 0; o < 2; ++o) {
    DayCounts& c = (*d)[o];
    c = DayCounts{n[3 * o], n[3 * o + 1], n[3 * o + 2]};
    if (c.correct > c.judged || c.atKimariji > c.correct) return false;
  }
  return (*d)[0].judged + (*d)[1].judged > 0;
}

History History::Read(const ini::IniFile& file) {
  History h;
  for (const std::string& key : file.Keys(kHistorySection)) {
    if (!IsDate(key) || h.days_.count(key)) continue;  // the first key of a name counts
    const auto value = file.Read(kHistorySection, key);
    std::array<DayCounts, 2> d;
    if (value && ParseValue(*value, &d)) h.days_[key] = d;
  }
  while (h.days_.size() > static_cast<size_t>(kHistoryDays)) h.days_.erase(h.days_.begin());
  return h;
}

void History::Write(ini::IniFile* file) const {
  file->EraseKeys(kHistorySection,
                  [this](std::string_view key) { return IsDate(std::string(key)) && !days_.count(std::string(key)); });
  for (const auto& [day, counts] : days_) file->Write(kHistorySection, day, FormatValue(counts));
}

}  // namespace record
