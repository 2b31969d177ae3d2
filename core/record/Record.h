// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 record: for every poem and each reading order, how often it was judged, how often
// correct, and how early the user knew it (kana of the question verse on screen when the
// answer was asked for). Kept in its own section of the settings file. No widgets: standard
// C++ over the poem table, which brings only QtCore.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/poems/Counts.h"
#include "core/record/History.h"
#include "core/settings/IniFile.h"

namespace record {

constexpr char kSection[] = "Pivra100.Record";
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

// The value of one key: "judged,correct" while nothing was correct, otherwise
// "judged,correct,last,fewest"; decimal. See docs/record-format.md.
std::string FormatValue(const PoemRecord& r);
// Nothing for a value that does not parse or does not hold together (no judgement, more
// correct than judged, kana beyond verseKana, fewest beyond last, kana without a correct one).
std::optional<PoemRecord> ParseValue(const std::string& value, int verseKana);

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

  // The record kept in the file's section; keys that are missing, do not parse or do not
  // hold together give no record for their poem. Keys of other sections play no part.
  // The last judgements come from the keys "A12.last" ("judged,1" or "judged,0"), taken only
  // when judged matches the poem's record: an older version that judged the poem since
  // leaves the key behind, out of date. The history comes from its own section.
  static Record Read(const ini::IniFile& file);
  // Writes a key for every poem and order with a record, in place where the key stands;
  // removes the keys "A1".."A100", "B1".."B100" of poems without one. A ".last" key is written
  // only where the counts cannot tell the last judgement (a miss after a correct answer), and
  // removed elsewhere. Other keys of the section are left alone. Writes
  // the history. Recording off means: the caller does not write at all.
  void Write(ini::IniFile* file) const;

 private:
  PoemRecord* Slot(Order order, int poem);
  // The last judgement that the file needs a key for: 0 for a miss after a correct answer,
  // otherwise -1 (the counts tell it, or nobody knows).
  int8_t KnownLast(Order order, int poem) const;
  PoemRecord a_[kPoemCount + 1];  // index 1..100
  PoemRecord b_[kPoemCount + 1];
  // The last judgement as this program saw it: 0 not known, 1 wrong, 2 correct. (Zero for
  // unknown keeps a fresh record free of a constructor, so the settings code that holds one
  // in its defaults needs no more than this header.)
  int8_t lastA_[kPoemCount + 1] = {};
  int8_t lastB_[kPoemCount + 1] = {};
  History history_;
};

// Key of a poem in the section: "A12", "B7".
std::string Key(Order order, int poem);
// Key of its last judgement: "A12.last".
std::string LastKey(Order order, int poem);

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
