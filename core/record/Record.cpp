// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record/Record.h"

#include <algorithm>

#include "core/poems/Counts.h"
#include "core/poems/Kimariji.h"

namespace record {

namespace {

// The order and poem of a key "A1".."B100" (either case, as keys are matched), if it is one.
std::optional<std::pair<Order, int>> PoemOfKey(std::string_view key) {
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
  if (key.size() <= kSuffix.size()) return std::nullopt;
  const std::string_view tail = key.substr(key.size() - kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i)
    if ((tail[i] | 0x20) != kSuffix[i]) return std::nullopt;
  return PoemOfKey(key.substr(0, key.size() - kSuffix.size()));
}

// One field: 1 to 9 decimal digits, nothing else (no sign, no blank).
std::optional<int32_t> Field(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

int VerseKana(Order order, int poem) {
  if (poem < 1 || poem > kPoemCount) return 0;
  const kimariji::Table& t = kimariji::PoemTable();
  return order == Order::A ? t.upperKana[poem] : t.lowerKana[poem];
}

int KimarijiKana(Order order, int poem) {
  if (poem < 1 || poem > kPoemCount) return 0;
  const kimariji::Table& t = kimariji::PoemTable();
  return order == Order::A ? t.upper[poem] : t.lower[poem];
}

std::string Key(Order order, int poem) { return (order == Order::A ? "A" : "B") + std::to_string(poem); }
std::string LastKey(Order order, int poem) { return Key(order, poem) + ".last"; }

std::string FormatValue(const PoemRecord& r) {
  std::string v = std::to_string(r.judged) + "," + std::to_string(r.correct);
  if (r.correct > 0) v += "," + std::to_string(r.lastKana) + "," + std::to_string(r.fewestKana);
  return v;
}

std::optional<PoemRecord> ParseValue(const std::string& value, int verseKana) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 2 && parts.size() != 4) return std::nullopt;
  std::vector<int32_t> n;
  for (const std::string& p : parts) {
    const auto f = Field(p);
    if (!f) return std::nullopt;
    n.push_back(*f);
  }
  PoemRecord r;
  r.judged = n[0];
  r.correct = n[1];
  if (r.judged < 1 || r.correct > r.judged) return std::nullopt;
  // The kana fields exist exactly when something was correct.
  if ((r.correct > 0) != (parts.size() == 4)) return std::nullopt;
  if (parts.size() == 4) {
    r.lastKana = n[2];
    r.fewestKana = n[3];
    if (r.lastKana > verseKana || r.fewestKana > r.lastKana) return std::nullopt;
  }
  return r;
}

PoemRecord* Record::Slot(Order order, int poem) {
  if (poem < 1 || poem > kPoemCount) return nullptr;
  return order == Order::A ? &a_[poem] : &b_[poem];
}

const PoemRecord& Record::At(Order order, int poem) const {
  static const PoemRecord kNone;
  if (poem < 1 || poem > kPoemCount) return kNone;
  return order == Order::A ? a_[poem] : b_[poem];
}

void Record::Judge(Order order, int poem, bool correct, int kanaSeen) {
  PoemRecord* r = Slot(order, poem);
  // At the cap the counts stand still together, so correct never passes judged.
  if (!r || r->judged >= kMaxCount) return;
  ++r->judged;
  (order == Order::A ? lastA_ : lastB_)[poem] = correct ? 2 : 1;
  if (!correct) return;
  const int32_t kana = std::clamp(kanaSeen, 0, VerseKana(order, poem));
  r->fewestKana = r->correct == 0 ? kana : std::min(r->fewestKana, kana);
  r->lastKana = kana;
  ++r->correct;
}

void Record::Judge(Order order, int poem, bool correct, int kanaSeen, const std::string& day) {
  PoemRecord* r = Slot(order, poem);
  if (!r || r->judged >= kMaxCount) return;
  Judge(order, poem, correct, kanaSeen);
  history_.Add(day, order, correct, correct && r->lastKana == KimarijiKana(order, poem));
}

Last Record::LastJudgement(Order order, int poem) const {
  const PoemRecord& r = At(order, poem);
  if (!r.Has()) return Last::Never;
  const int8_t known = (order == Order::A ? lastA_ : lastB_)[poem];
  if (known != 0) return known == 2 ? Last::Correct : Last::Wrong;
  return r.correct > 0 ? Last::Correct : Last::Wrong;
}

void Record::Clear() {
  std::fill(std::begin(a_), std::end(a_), PoemRecord{});
  std::fill(std::begin(b_), std::end(b_), PoemRecord{});
  std::fill(std::begin(lastA_), std::end(lastA_), int8_t{0});
  std::fill(std::begin(lastB_), std::end(lastB_), int8_t{0});
  history_.Clear();
}

bool Record::Empty() const {
  for (int n = 1; n <= kPoemCount; ++n)
    if (a_[n].Has() || b_[n].Has()) return false;
  return true;
}

Record Record::Read(const ini::IniFile& file) {
  Record rec;
  for (Order order : {Order::A, Order::B}) {
    for (int n = 1; n <= kPoemCount; ++n) {
      const auto value = file.Read(kSection, Key(order, n));
      if (!value) continue;
      const auto r = ParseValue(*value, VerseKana(order, n));
      if (!r) continue;
      *rec.Slot(order, n) = *r;
      // "judged,1" or "judged,0", for the record's present judged count only.
      const auto last = file.Read(kSection, LastKey(order, n));
      const std::string expect = std::to_string(r->judged) + ",";
      if (last && last->size() == expect.size() + 1 && last->compare(0, expect.size(), expect) == 0 &&
          (last->back() == '0' || last->back() == '1'))
        (order == Order::A ? rec.lastA_ : rec.lastB_)[n] = last->back() == '1' ? 2 : 1;
    }
  }
  rec.history_ = History::Read(file);
  return rec;
}

void Record::Write(ini::IniFile* file) const {
  // Poems that have no record (any more) leave no key behind; other keys stay.
  file->EraseKeys(kSection, [this](std::string_view key) {
    const auto poem = PoemOfKey(key);
    if (poem) return !At(poem->first, poem->second).Has();
    const auto last = PoemOfLastKey(key);
    return last && KnownLast(last->first, last->second) < 0;
  });
  for (Order order : {Order::A, Order::B}) {
    for (int n = 1; n <= kPoemCount; ++n) {
      if (!At(order, n).Has()) continue;
      file->Write(kSection, Key(order, n), FormatValue(At(order, n)));
      if (const int8_t last = KnownLast(order, n); last >= 0)
        file->Write(kSection, LastKey(order, n), std::to_string(At(order, n).judged) + (last ? ",1" : ",0"));
    }
  }
  history_.Write(file);
}

int8_t Record::KnownLast(Order order, int poem) const {
  const PoemRecord& r = At(order, poem);
  if (!r.Has()) return -1;
  const int8_t last = (order == Order::A ? lastA_ : lastB_)[poem];
  // Only a miss after a correct answer is news: otherwise the counts tell the same, and the
  // file stays as an older version writes it.
  return last == 1 && r.correct > 0 ? 0 : -1;
}

int KanaAtPress(const std::vector<uint32_t>& kanaShownAt, int verseKana, std::optional<uint32_t> pressTick) {
  if (!pressTick) return verseKana;
  int seen = 0;
  for (uint32_t at : kanaShownAt) {
    if (static_cast<int32_t>(*pressTick - at) < 0) break;
    ++seen;
  }
  return std::min(seen, verseKana);
}

uint32_t PressTick(uint32_t eventTime, uint32_t previousPump, uint32_t handledAt) {
  const bool after = static_cast<int32_t>(eventTime - previousPump) >= 0;
  const bool notLater = static_cast<int32_t>(handledAt - eventTime) >= 0;
  return after && notLater ? eventTime : previousPump;
}

}  // namespace record
