// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A side drill: a drill beside the drill, over a set of poems taken when it starts (苦手を練習
// asks the weak poems), in one reading order. It has a progress of its own, on which the round
// flow works while it runs; the drill's state is never touched, so a save meanwhile writes the
// drill's values as they are. Its rounds go as the drill's do, without the round limit and the
// restart: a miss comes back in the next round, and it ends when every poem was answered
// correctly.
#include <vector>

#include "core/drill/DrillState.h"
#include "core/record/History.h"

namespace sidedrill {

// The progress of a side drill over the poems (1..100; others are left out) in the order: only
// they are in range, none asked or correct, the counters at zero. The set is taken now: later
// judgements do not change it.
TDrillProgress Begin(record::Order order, const std::vector<int>& poems);

}  // namespace sidedrill
