#pragma once
// The progress store: per-poem status in both reading orders and the drill's counters.
#include <cstdint>

#include "data/Karuta.h"

struct TUtaStatus {
  uint8_t Asked = 0;    // need not be asked again in this round
  uint8_t Correct = 0;  // marked correct in this reading order since the last reset
  uint8_t InRange = 0;  // lies in a chosen range
};

extern TUtaStatus UtaStatusA[kPoemCount + 1];  // upper verse first
extern TUtaStatus UtaStatusB[kPoemCount + 1];  // lower verse first

extern int32_t UtaNo;
extern int32_t AskCount;
extern int32_t SucCount;
extern int32_t SumiCount;
extern int32_t RoundNo;

constexpr int kRangeCount = 4;
constexpr int kRangeSize = 25;
constexpr int32_t kRoundLimit = 100;

// The table of the current reading order.
TUtaStatus* CurrentStatus();

// End of a round: in both tables every poem's Asked becomes its Correct.
void CarryOver();
// A drawn poem counts as asked in both reading orders.
void MarkAsked(int poem);
// A correct judgement counts in the current reading order only.
void MarkCorrect(int poem);
