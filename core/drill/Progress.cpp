// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/Progress.h"

#include "core/system/Random.h"

namespace progress {

// Progress sits in two tables, one per reading order, and Yomijun picks the one in force: 1 gives
// UtaStatusA, any other value UtaStatusB. Counting, drawing and marking correct go through this
// choice; the other updates write to both tables.
TUtaStatus* CurrentTable(TDrillProgress& s) { return s.Yomijun == 1 ? s.UtaStatusA : s.UtaStatusB; }
const TUtaStatus* CurrentTable(const TDrillProgress& s) { return s.Yomijun == 1 ? s.UtaStatusA : s.UtaStatusB; }

void SetRanges(TDrillState& s) {
  s.SumiCount = 0;
  for (int r = 1; r <= kRangeCount; ++r)
    if (s.UtaRange[r] == 1) s.SumiCount += kRangeSize;
  for (int pass = 0; pass < 2; ++pass) {
    const uint8_t flag = pass == 0 ? 0 : 1;  // unchosen ranges first, then chosen ones
    for (int r = 1; r <= kRangeCount; ++r) {
      if ((s.UtaRange[r] != 0) != (flag == 1)) continue;
      // Range r ends at poem r * kRangeSize and the next starts one later, so ranges do not
      // overlap. Both tables get the flag, so the choice holds when the reading order changes.
      for (TUtaStatus* table : {s.UtaStatusA, s.UtaStatusB})
        for (int n = (r - 1) * kRangeSize + 1; n <= r * kRangeSize; ++n) table[n].InRange = flag;
    }
  }
}

int CountAsked(const TDrillProgress& s) {
  const TUtaStatus* table = CurrentTable(s);
  int count = 0;
  for (int n = 1; n <= kPoemCount; ++n)
    if (table[n].Asked == 1 && table[n].InRange == 1) ++count;
  return count;
}

void ClearResults(TDrillProgress& s) {
  for (TUtaStatus* table : {s.UtaStatusA, s.UtaStatusB})
    for (int n = 1; n <= kPoemCount; ++n) {
      table[n].Asked = 0;
      table[n].Correct = 0;
    }
}

void CarryOver(TDrillProgress& s) {
  // A missed poem (Asked 1, Correct 0) can be drawn again, while a correct one stays asked and is
  // passed over in later rounds.
  for (TUtaStatus* table : {s.UtaStatusA, s.UtaStatusB})
    for (int n = 1; n <= kPoemCount; ++n) table[n].Asked = table[n].Correct;
}

void MarkAsked(TDrillProgress& s, int poem) {
  s.UtaStatusA[poem].Asked = 1;
  s.UtaStatusB[poem].Asked = 1;
}

void MarkCorrect(TDrillProgress& s, int poem) { CurrentTable(s)[poem].Correct = 1; }

int32_t DrawUnasked(const TDrillProgress& s) {
  const TUtaStatus* table = CurrentTable(s);
  int32_t poem;
  do {
    poem = platform::Random(kPoemCount) + 1;
  } while (table[poem].Asked != 0 || table[poem].InRange != 1);
  return poem;
}

}  // namespace progress
