// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/RecordFile.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "core/poems/Counts.h"

namespace settings {

using record::DayCounts;
using record::Order;
using record::PoemRecord;

namespace {

// The order and poem of a key "A1".."B100" (either case, as keys are matched), if it is one.
std::optional<std::pair<Order, int>> PoemOfKey(std::string_view key) {
  // At most three characters follow the letter, so n below cannot overflow. Refusing a leading
  // zero leaves each poem one number spelling: "A07" is not a second key for "A7".
  if (key.size() < 2 || key.size() > 4 || key[1] == '0') return std::nullopt;
  Order order;
  if (key[0] == 'A' || key[0] == 'a')
    order = Order::A;
  else if (key[0] == 'B' || key[0] == 'b')
    order = Order::B;
  else
    return std::nullopt;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > kPoemCount) return std::nullopt;
  return std::make_pair(order, n);
}

// The order and poem of a key "A1.last".."B100.last", if it is one.
std::optional<std::pair<Order, int>> PoemOfLastKey(std::string_view key) {
  constexpr std::string_view kSuffix = ".last";
  // A bare ".last" has no poem in front of it and is refused here; for shorter keys the test also
  // keeps the subtraction on the next line from wrapping below zero.
  if (key.size() <= kSuffix.size()) return std::nullopt;
  const std::string_view tail = key.substr(key.size() - kSuffix.size());
  // Setting bit 0x20 turns 'L' into 'l' and leaves '.' (0x2E) as it is, so "A12.LAST" matches as
  // well.
  for (size_t i = 0; i < kSuffix.size(); ++i)
    if ((tail[i] | 0x20) != kSuffix[i]) return std::nullopt;
  return PoemOfKey(key.substr(0, key.size() - kSuffix.size()));
}

// The comma-separated fields of a value: 1 to 9 decimal digits each, nothing else (no sign, no
// blank); nothing if one is not.
std::optional<std::vector<int32_t>> Fields(const std::string& value) {
  std::vector<int32_t> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const std::string field = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Nine digits reach 999999999 at most, which fits int32_t, so the sum below cannot overflow.
    // The empty test also refuses an empty value and a trailing comma, as in "3,".
    if (field.empty() || field.size() > 9) return std::nullopt;
    int32_t v = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    out.push_back(v);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

}  // namespace

std::string RecordKey(Order order, int poem) { return (order == Order::A ? "A" : "B") + std::to_string(poem); }
std::string LastKey(Order order, int poem) { return RecordKey(order, poem) + ".last"; }

std::string FormatRecordValue(const PoemRecord& r) {
  std::string v = std::to_string(r.judged) + "," + std::to_string(r.correct);
  // ParseRecordValue demands this same pairing, so the two must change together. Counts 5 and 0
  // give "5,0"; counts 5 and 3 with kana 4 and 2 give "5,3,4,2".
  if (r.correct > 0) v += "," + std::to_string(r.lastKana) + "," + std::to_string(r.fewestKana);
  return v;
}

std::optional<PoemRecord> ParseRecordValue(const std::string& value, int verseKana) {
  const auto n = Fields(value);
  if (!n || (n->size() != 2 && n->size() != 4)) return std::nullopt;
  PoemRecord r;
  r.judged = (*n)[0];
  r.correct = (*n)[1];
  // Fields lets no sign through, so no number here is negative and only the lower bound of judged
  // and the relations between the fields need a test.
  if (r.judged < 1 || r.correct > r.judged) return std::nullopt;
  // The kana fields exist exactly when something was correct.
  if ((r.correct > 0) != (n->size() == 4)) return std::nullopt;
  if (n->size() == 4) {
    r.lastKana = (*n)[2];
    r.fewestKana = (*n)[3];
    // Together the two tests keep both kana numbers within 0..verseKana, since the fewest is
    // bounded by the last.
    if (r.lastKana > verseKana || r.fewestKana > r.lastKana) return std::nullopt;
  }
  return r;
}

std::string FormatDayValue(const std::array<DayCounts, 2>& d) {
  std::string v;
  for (const DayCounts& c : d) {
    if (!v.empty()) v += ",";
    v += std::to_string(c.judged) + "," + std::to_string(c.correct) + "," + std::to_string(c.atKimariji);
  }
  return v;
}

bool ParseDayValue(const std::string& value, std::array<DayCounts, 2>* d) {
  const auto n = Fields(value);
  if (!n || n->size() != 6) return false;
  for (size_t o = 0; o < 2; ++o) {
    DayCounts& c = (*d)[o];
    // Fields 0 to 2 go to the first order and 3 to 5 to the second. The caller's array is filled
    // before the checks, so after a false result it may hold refused numbers and must not be used.
    c = DayCounts{(*n)[3 * o], (*n)[3 * o + 1], (*n)[3 * o + 2]};
    if (c.correct > c.judged || c.atKimariji > c.correct) return false;
  }
  // Two counts of nine digits add up to 1999999998 at most, still within 32 bits.
  return (*d)[0].judged + (*d)[1].judged > 0;
}

record::Record ReadRecord(const ini::IniFile& file) {
  record::Record rec;
  for (Order order : {Order::A, Order::B}) {
    for (int n = 1; n <= kPoemCount; ++n) {
      const auto value = file.Read(kRecordSection, RecordKey(order, n));
      if (!value) continue;
      const auto r = ParseRecordValue(*value, record::VerseKana(order, n));
      if (!r) continue;
      // "judged,1" or "judged,0", for the record's present judged count only.
      const auto last = file.Read(kRecordSection, LastKey(order, n));
      // The match is made on the text: with 12 judged, expect is "12," and only "12,0" and "12,1"
      // are taken. A stale "11,0" leaves the last judgement at Never, while the counts are
      // restored all the same.
      const std::string expect = std::to_string(r->judged) + ",";
      record::Last known = record::Last::Never;
      if (last && last->size() == expect.size() + 1 && last->compare(0, expect.size(), expect) == 0 &&
          (last->back() == '0' || last->back() == '1'))
        known = last->back() == '1' ? record::Last::Correct : record::Last::Wrong;
      rec.Restore(order, n, *r, known);
    }
  }
  rec.Days() = ReadHistory(file);
  return rec;
}

void WriteRecord(const record::Record& rec, ini::IniFile* file) {
  // Poems that have no record (any more) leave no key behind; other keys stay. The file stays
  // as an older version writes it wherever the counts tell the last judgement.
  file->EraseKeys(kRecordSection, [&rec](std::string_view key) {
    const auto poem = PoemOfKey(key);
    if (poem) return !rec.At(poem->first, poem->second).Has();
    const auto last = PoemOfLastKey(key);
    // A key of neither form gives an empty last, so the result is false and the key stays.
    return last && !rec.MissAfterCorrect(last->first, last->second);
  });
  for (Order order : {Order::A, Order::B}) {
    for (int n = 1; n <= kPoemCount; ++n) {
      if (!rec.At(order, n).Has()) continue;
      file->Write(kRecordSection, RecordKey(order, n), FormatRecordValue(rec.At(order, n)));
      // The count written here is the one ReadRecord compares with the poem's own value, so both
      // keys must be written from the same state. After 12 judgements the value is "12,0".
      if (rec.MissAfterCorrect(order, n))
        file->Write(kRecordSection, LastKey(order, n), std::to_string(rec.At(order, n).judged) + ",0");
    }
  }
  WriteHistory(rec.Days(), file);
}

record::History ReadHistory(const ini::IniFile& file) {
  std::map<std::string, std::array<DayCounts, 2>> days;
  for (const std::string& key : file.Keys(kHistorySection)) {
    if (!record::IsDate(key) || days.count(key)) continue;  // the first key of a name counts
    const auto value = file.Read(kHistorySection, key);
    std::array<DayCounts, 2> d;
    // Only a day that parsed whole enters the map; the numbers a failed parse leaves in d are
    // dropped.
    if (value && ParseDayValue(*value, &d)) days[key] = d;
  }
  record::History h;
  // The map hands the days over in ascending order of their key text, whatever their order in the
  // file.
  for (const auto& [day, counts] : days) h.Set(day, counts);
  return h;
}

void WriteHistory(const record::History& history, ini::IniFile* file) {
  file->EraseKeys(kHistorySection, [&history](std::string_view key) {
    return record::IsDate(std::string(key)) && !history.Days().count(std::string(key));
  });
  for (const auto& [day, counts] : history.Days()) file->Write(kHistorySection, day, FormatDayValue(counts));
}

}  // namespace settings
