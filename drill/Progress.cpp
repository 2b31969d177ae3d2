// The progress store: status tables, counters, ranges.
#include "drill/Progress.h"

#include "app/StudyFrm.h"
#include "settings/Settings.h"

// Keeps the drill's state: one status table per reading order, and counters that the window's
// methods read and change. Asking a poem marks both tables, a correct answer marks only the
// current one, and CarryOver then lets the correct ones count as asked, so the next round skips
// them. Poems are numbered from 1.
TUtaStatus UtaStatusA[kPoemCount + 1];
TUtaStatus UtaStatusB[kPoemCount + 1];
int32_t UtaNo = 0;
int32_t AskCount = 0;
int32_t SucCount = 0;
int32_t SumiCount = 0;
int32_t RoundNo = 0;

TUtaStatus* CurrentStatus() { return Yomijun == 1 ? UtaStatusA : UtaStatusB; }

void CarryOver() {
  for (int n = 1; n <= kPoemCount; ++n) UtaStatusA[n].Asked = UtaStatusA[n].Correct;
  for (int n = 1; n <= kPoemCount; ++n) UtaStatusB[n].Asked = UtaStatusB[n].Correct;
}

void MarkAsked(int poem) {
  UtaStatusA[poem].Asked = 1;
  UtaStatusB[poem].Asked = 1;
}

void MarkCorrect(int poem) { CurrentStatus()[poem].Correct = 1; }

void TStudyFrm::SetSUMI() {
  SumiCount = 0;
  for (int r = 1; r <= kRangeCount; ++r)
    if (UtaRange[r] == 1) SumiCount += kRangeSize;
  for (int pass = 0; pass < 2; ++pass) {
    const uint8_t flag = pass == 0 ? 0 : 1;  // unchosen ranges first, then chosen ones
    for (int r = 1; r <= kRangeCount; ++r) {
      if ((UtaRange[r] != 0) != (flag == 1)) continue;
      // Both tables get the same flag; range 2 covers poems 26 to 50.
      for (TUtaStatus* table : {UtaStatusA, UtaStatusB})
        for (int n = (r - 1) * kRangeSize + 1; n <= r * kRangeSize; ++n) table[n].InRange = flag;
    }
  }
}

// When this equals SumiCount, no poem in the chosen ranges is left to draw in the current order.
int TStudyFrm::isCOUNT() {
  const TUtaStatus* table = CurrentStatus();
  int count = 0;
  for (int n = 1; n <= kPoemCount; ++n)
    if (table[n].Asked == 1 && table[n].InRange == 1) ++count;
  return count;
}

// InRange is left alone, so the chosen ranges survive a restart.
void TStudyFrm::InitStatus() {
  for (int n = 1; n <= kPoemCount; ++n) {
    UtaStatusA[n].Asked = 0;
    UtaStatusA[n].Correct = 0;
  }
  for (int n = 1; n <= kPoemCount; ++n) {
    UtaStatusB[n].Asked = 0;
    UtaStatusB[n].Correct = 0;
  }
}
