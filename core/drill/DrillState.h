// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's whole state: progress in both reading orders, the counters and the settings.
// A plain struct without widgets, owned by the window; the rules in core/drill/Progress.h work on it.
#include <cstdint>

#include "core/poems/Counts.h"
#include "core/record/Record.h"
#include "core/schedule/Review.h"

constexpr int kRangeCount = 4;  // the quarters 1-25, 26-50, 51-75, 76-100
constexpr int kRangeSize = kPoemCount / kRangeCount;
constexpr int32_t kRoundLimit = kRoundCount;  // the start button refuses after this round
constexpr int32_t kDefaultInterval = 150;     // milliseconds per character
constexpr int32_t kMaxInterval = 600;         // the pace track bar's end

// The status of one poem in one reading order; each flag is 0 or 1.
struct TUtaStatus {
  uint8_t Asked = 0;    // need not be asked again in this round (drawn, or correct before)
  uint8_t Correct = 0;  // marked correct in this reading order since the last reset
  uint8_t InRange = 0;  // lies in a chosen range
};

// One drill's progress: its status tables, counters and reading order. The round flow works on
// the progress of the drill that is running: the drill's own (TDrillState), or a side drill's
// (core/drill/SideDrill.h), so neither ever borrows the other's.
struct TDrillProgress {
  // The poem being asked, or the one asked last (1..100).
  int32_t UtaNo = 0;
  // Poems in range that count as asked in this round, carried-over ones included (shown under
  // 出題).
  int32_t AskCount = 0;
  // Poems in range answered correctly, carried-over ones included (shown under 正解).
  int32_t SucCount = 0;
  // How many poems are in range ("sumi" counts what is set for the drill): in the drill 25 per
  // chosen range, in a side drill the poems it was started with.
  int32_t SumiCount = 0;
  // Rounds started: in the drill since the results were last cleared (0..100), kept in the
  // settings file; in a side drill since it started.
  int32_t RoundNo = 0;
  // Status per poem, index 1..100 (0 unused): A for upper verse first, B for lower verse first.
  TUtaStatus UtaStatusA[kPoemCount + 1];
  TUtaStatus UtaStatusB[kPoemCount + 1];
  // Reading order: 1 upper verse first, anything else lower verse first. The drill's is a
  // setting; a side drill keeps the order it was started in.
  uint8_t Yomijun = 1;
};

// The drill's whole state: its progress, the settings and the record.
struct TDrillState : TDrillProgress {
  // Settings. Flags are bytes holding 0 or 1, as the settings file stores them.
  uint8_t SavePref = 1;                 // keep the round counter and the results across runs
  uint8_t DispImi = 1;                  // show the two meaning lines after the answer
  uint8_t DispSakusha = 1;              // show the author line after the answer
  int32_t Interval = kDefaultInterval;  // milliseconds per character of the paced display
  // The chosen ranges, index 1..4 (0 unused): range r holds poems 25(r-1)+1 .. 25r.
  uint8_t UtaRange[kRangeCount + 1] = {0, 1, 1, 1, 1};

  // 成績: every judgement per poem and reading order, and how early the answer was asked for;
  // kept in its own section of the settings file. Updated only while SavePref is on.
  record::Record Record;

  // 今日の復習: the scheduler's memory of every poem in both orders, from the review log (read
  // at start, updated with each judgement logged), and the review's own settings.
  schedule::Deck Deck;
  schedule::ReviewSettings Review;
};
