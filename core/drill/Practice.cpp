// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/Practice.h"

#include "core/schedule/Sets.h"

namespace practice {

std::vector<int> PoemsDrawn(record::Order order, const TDrillState& s) {
  if (s.Review.set.kind != schedule::SetKind::Ranges) return schedule::Poems(s.Review.set, order, s.UtaRange);
  // The ranges as the drill set them: its own table of the order.
  const TUtaStatus* table = order == record::Order::A ? s.UtaStatusA : s.UtaStatusB;
  std::vector<int> out;
  for (int n = 1; n <= kPoemCount; ++n)
    if (table[n].InRange == 1) out.push_back(n);
  return out;
}

std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s) {
  std::vector<int> out;
  for (int n : PoemsDrawn(order, s))
    if (record::IsWeak(rec, order, n)) out.push_back(n);
  return out;
}

}  // namespace practice
