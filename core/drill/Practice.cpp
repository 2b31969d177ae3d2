// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/Practice.h"

#include <algorithm>

#include "core/schedule/Sets.h"

namespace practice {

std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s) {
  const TUtaStatus* table = order == record::Order::A ? s.UtaStatusA : s.UtaStatusB;
  // The ranges as the drill set them (its own table), or the set the learner chose.
  const bool ranges = s.Review.set.kind == schedule::SetKind::Ranges;
  const std::vector<int> set = ranges ? std::vector<int>() : schedule::Poems(s.Review.set, order, s.UtaRange);
  std::vector<int> out;
  for (int n = 1; n <= kPoemCount; ++n) {
    const bool drawn = ranges ? table[n].InRange == 1 : std::binary_search(set.begin(), set.end(), n);
    if (drawn && record::IsWeak(rec, order, n)) out.push_back(n);
  }
  return out;
}

}  // namespace practice
