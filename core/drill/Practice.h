// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 苦手を練習: which poems the practice of the weak poems asks. It runs as a side drill
// (core/drill/SideDrill.h).
#include <vector>

#include "core/drill/DrillState.h"
#include "core/record/Record.h"

namespace practice {

// The poems the practice draws from in the order, ascending: the set the learner chose for the
// review and the practice (s.Review.set); for the ranges in force, those with InRange set in the
// state's table of that order.
std::vector<int> PoemsDrawn(record::Order order, const TDrillState& s);

// The weak poems (record::IsWeak) of the order among those it draws from, in poem order.
std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s);

}  // namespace practice
