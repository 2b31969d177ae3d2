// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress rules: ranges, counts, the draw and the updates of the status tables, as
// functions of a drill's progress (the drill's own or a side drill's). No widgets.
#include <cstdint>

#include "core/drill/DrillState.h"

namespace progress {

// The table of the current reading order.
TUtaStatus* CurrentTable(TDrillProgress& s);
const TUtaStatus* CurrentTable(const TDrillProgress& s);

// SumiCount and the InRange flags of both tables from UtaRange; Asked and Correct stay.
void SetRanges(TDrillState& s);
// Poems with Asked and InRange set in the current table.
int CountAsked(const TDrillProgress& s);
// Clears Asked and Correct of every poem in both tables.
void ClearResults(TDrillProgress& s);
// End of a round: in both tables every poem's Asked becomes its Correct.
void CarryOver(TDrillProgress& s);
// A drawn poem counts as asked in both reading orders.
void MarkAsked(TDrillProgress& s, int poem);
// A correct judgement counts in the current reading order only.
void MarkCorrect(TDrillProgress& s, int poem);
// Draws until a poem in range and not yet asked in the current table comes up. Only call it
// while AskCount is below SumiCount, so that such a poem exists.
int32_t DrawUnasked(const TDrillProgress& s);

}  // namespace progress
