// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 苦手を練習: a drill over the poems the record shows as weak. The practice borrows the drill's
// state for its own flags and counters and gives the drill's values back at its end, so the
// drill's progress never changes; while it runs, the saved copy is what the settings file gets.
#include <cstdint>
#include <vector>

#include "core/drill/DrillState.h"
#include "core/record/Record.h"

namespace practice {

// The weak poems of the order among those with InRange set in the state's table of that order,
// in poem order.
std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s);

// The drill's progress as the practice found it.
struct Saved {
  TUtaStatus a[kPoemCount + 1];
  TUtaStatus b[kPoemCount + 1];
  int32_t UtaNo = 0;
  int32_t AskCount = 0;
  int32_t SucCount = 0;
  int32_t SumiCount = 0;
  int32_t RoundNo = 0;
};

Saved Save(const TDrillState& s);
// Everything Save took goes back; settings and the record are left as they are.
void Restore(const Saved& saved, TDrillState* s);
// The drill's progress as it is, or as it was before a running practice: what is written to
// the settings file.
TDrillState Drill(const TDrillState& s, const Saved* running);
// Sets the state up as a drill over the poems alone, in the current reading order: only they
// are in range, none asked or correct, the counters at zero.
void Begin(TDrillState* s, const std::vector<int>& poems);

}  // namespace practice
