// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The anthology's size and the number of rounds a drill counts: the one place these live.

constexpr int kPoemCount = 100;   // poems 1..100, in the anthology's order
constexpr int kRoundCount = 100;  // rounds 1..100, each with its caption
