// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record/Record.h"

#include <algorithm>

#include "core/poems/Counts.h"
#include "core/poems/Kimariji.h"

namespace record {

// Keeps each poem's counts and last judgement in both reading orders, and passes dated judgements
// on to the day history. Writes go through Slot, which gives null for a poem number out of range,
// and reads through At, which gives an empty record instead. LastJudgement prefers the stored mark
// and falls back to the counts, and IsWeak builds on it. PressTick and KanaAtPress are separate
// from that state: they turn clock ticks into a press time and a number of kana on screen.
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

PoemRecord* Record::Slot(Order order, int poem) {
  if (poem < 1 || poem > kPoemCount) return nullptr;
  return order == Order::A ? &a_[poem] : &b_[poem];
}

const PoemRecord& Record::At(Order order, int poem) const {
  // Static, so the reference returned for a bad number stays valid after the call.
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
  // With a verse of 17 kana, a kanaSeen of 40 is stored as 17 and one of -1 as 0.
  const int32_t kana = std::clamp(kanaSeen, 0, VerseKana(order, poem));
  // The first correct answer has to set the value outright: the minimum with the initial 0 would
  // stay 0 for good. This relies on correct being raised further down, after the test.
  r->fewestKana = r->correct == 0 ? kana : std::min(r->fewestKana, kana);
  r->lastKana = kana;
  ++r->correct;
}

void Record::Judge(Order order, int poem, bool correct, int kanaSeen, const std::string& day) {
  PoemRecord* r = Slot(order, poem);
  // The cap is tested here as well because the inner Judge returns silently at it, and the history
  // would still count the judgement.
  if (!r || r->judged >= kMaxCount) return;
  Judge(order, poem, correct, kanaSeen);
  // lastKana is this judgement's clamped value, just written by the inner Judge. After a miss it
  // still belongs to an earlier answer, hence the test of correct first.
  history_.Add(day, order, correct, correct && r->lastKana == KimarijiKana(order, poem));
}

Last Record::LastJudgement(Order order, int poem) const {
  const PoemRecord& r = At(order, poem);
  if (!r.Has()) return Last::Never;
  // 0 means the mark is not known, as after a Restore with Last::Never.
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

void Record::Restore(Order order, int poem, const PoemRecord& r, Last last) {
  // Counts and mark are replaced together, so no mark of the previous record survives; the history
  // is left alone.
  PoemRecord* slot = Slot(order, poem);
  if (!slot) return;
  *slot = r.Has() ? r : PoemRecord{};
  (order == Order::A ? lastA_ : lastB_)[poem] = !r.Has() || last == Last::Never ? 0 : last == Last::Correct ? 2 : 1;
}

bool Record::MissAfterCorrect(Order order, int poem) const {
  const PoemRecord& r = At(order, poem);
  if (!r.Has()) return false;
  // Only a miss after a correct answer is news: otherwise the counts tell the same.
  return (order == Order::A ? lastA_ : lastB_)[poem] == 1 && r.correct > 0;
}

bool IsWeak(const Record& rec, Order order, int poem) {
  switch (rec.LastJudgement(order, poem)) {
    case Last::Never:
      return false;
    case Last::Wrong:
      return true;
    case Last::Correct:
      break;
  }
  // Right, but only after the whole verse, or before the 決まり字 could tell the poem (a guess
  // that hit): neither shows that the learner knows it.
  const int kana = rec.At(order, poem).lastKana;
  // With a verse of 17 kana and a 決まり字 of 3, answers at 3 to 16 kana pass, while 2 or 17 makes the
  // poem weak.
  return kana >= VerseKana(order, poem) || kana < KimarijiKana(order, poem);
}

int KanaAtPress(const std::vector<uint32_t>& kanaShownAt, int verseKana, std::optional<uint32_t> pressTick) {
  if (!pressTick) return verseKana;
  int seen = 0;
  for (uint32_t at : kanaShownAt) {
    // The signed difference survives the wrap: a press at tick 5 and a kana at 0xFFFFFFF0 differ
    // by 21, so the kana counts. Stopping at the first later kana needs the ticks in order.
    if (static_cast<int32_t>(*pressTick - at) < 0) break;
    ++seen;
  }
  return std::min(seen, verseKana);
}

uint32_t PressTick(uint32_t eventTime, uint32_t previousPump, uint32_t handledAt) {
  const bool after = static_cast<int32_t>(eventTime - previousPump) >= 0;
  const bool notLater = static_cast<int32_t>(handledAt - eventTime) >= 0;
  // With previousPump 100 and handledAt 130, an event at 115 is kept, while one at 99 or 131
  // becomes 100.
  return after && notLater ? eventTime : previousPump;
}

}  // namespace record
