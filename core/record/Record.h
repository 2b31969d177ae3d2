// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 record: for every poem and each reading order, how often it was judged, how often
// correct, and how early the user knew it (kana of the question verse on screen when the
// answer was asked for). Plain data and its rules, over the poem table; the settings file keeps
// it (core/settings/RecordFile.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/poems/Counts.h"
#include "core/record/History.h"

namespace record {

// Counts stop here; nine digits keep every value far inside 32 bits.
constexpr int32_t kMaxCount = 999999999;

struct PoemRecord {
  int32_t judged = 0;
  int32_t correct = 0;
  // Kana on screen when the answer was asked for, in correct judgements only (0 while
  // correct is 0): the last such judgement's and the fewest of all of them.
  int32_t lastKana = 0;
  int32_t fewestKana = 0;
  bool Has() const { return judged > 0; }
  bool operator==(const PoemRecord& o) const {
    return judged == o.judged && correct == o.correct && lastKana == o.lastKana && fewestKana == o.fewestKana;
  }
};

// The poem's last judgement in an order. Never: not judged at all.
enum class Last { Never, Correct, Wrong };

// Kana of the question verse of poem 1..100 in the order, blanks not counted.
int VerseKana(Order order, int poem);
// Length of the poem's 決まり字 in the order (the question verse's).
int KimarijiKana(Order order, int poem);

class Record {
 public:
  // Poem 1..100; any other number gives an empty record.
  const PoemRecord& At(Order order, int poem) const;
  // One judgement of the poem in the order. kanaSeen is taken into 0..VerseKana and matters
  // only for a correct judgement; the judgement becomes the poem's last. Numbers outside
  // 1..100 are ignored.
  void Judge(Order order, int poem, bool correct, int kanaSeen);
  // The same, and counted in the history under the local day (YYYY-MM-DD).
  void Judge(Order order, int poem, bool correct, int kanaSeen, const std::string& day);
  // The last judgement as far as it is known: as judged by this program, otherwise told by the
  // counts (nothing correct yet: wrong; something correct: taken as correct).
  Last LastJudgement(Order order, int poem) const;
  // Clears the history too.
  void Clear();
  // No poem has a record (the history plays no part).
  bool Empty() const;
  const History& Days() const { return history_; }
  History& Days() { return history_; }

  // The poem's counts as they were kept, and its last judgement where it is known (Never: the
  // counts tell it). A record without a judgement leaves the poem without one.
  void Restore(Order order, int poem, const PoemRecord& r, Last last);
  // The last judgement is one the counts cannot tell: a miss after a correct answer.
  bool MissAfterCorrect(Order order, int poem) const;

 private:
  PoemRecord* Slot(Order order, int poem);
  PoemRecord a_[kPoemCount + 1];  // index 1..100
  PoemRecord b_[kPoemCount + 1];
  // The last judgement as this program saw it: 0 not known, 1 wrong, 2 correct. (Zero for
  // unknown keeps a fresh record free of a constructor, so the settings code that holds one
  // in its defaults needs no more than this header.)
  int8_t lastA_[kPoemCount + 1] = {};
  int8_t lastB_[kPoemCount + 1] = {};
  History history_;
};

// Weak in the order: the last judgement was はずれ, or the last correct answer was asked for only
// after the whole question verse was on screen (or given without asking), or before its
// 決まり字 could tell the poem (a guess that hit). The 成績 window marks these poems, and
// 苦手を練習 asks them.
bool IsWeak(const Record& rec, Order order, int poem);

// How many kana of the question verse were on screen at a press. kanaShownAt holds, in
// order, the tick at which each kana appeared (blanks have no entry); a kana counts when it
// appeared at or before the press, the ticks compared as a signed 32-bit difference (the
// tick counter wraps). pressTick is the press event's own time on the same clock, not the
// time it was handled (that is one kana later). No press while the verse was being shown
// (asked for after it, or not at all) counts every kana: pass std::nullopt.
int KanaAtPress(const std::vector<uint32_t>& kanaShownAt, int verseKana, std::optional<uint32_t> pressTick);

// The press's time on the program's clock, from the key event's own time. A press waits in the
// queue until the display next handles window events, so it came after the handling before
// (previousPump) and no later than handledAt. An event time outside that span comes from
// another clock (the window system's may start elsewhere); then previousPump is taken: the
// kana on screen then were on screen whenever in the span the key went down.
uint32_t PressTick(uint32_t eventTime, uint32_t previousPump, uint32_t handledAt);

}  // namespace record
