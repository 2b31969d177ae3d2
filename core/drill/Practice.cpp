// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/Practice.h"

namespace practice {

std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s) {
  const TUtaStatus* table = order == record::Order::A ? s.UtaStatusA : s.UtaStatusB;
  std::vector<int> out;
  for (int n = 1; n <= kPoemCount; ++n)
    if (table[n].InRange == 1 && record::IsWeak(rec, order, n)) out.push_back(n);
  return out;
}

}  // namespace practice
