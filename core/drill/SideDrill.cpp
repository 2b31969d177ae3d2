// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/SideDrill.h"

#include "core/drill/Progress.h"

namespace sidedrill {

TDrillProgress Begin(record::Order order, const std::vector<int>& poems) {
  TDrillProgress p;
  p.Yomijun = order == record::Order::A ? 1 : 0;
  TUtaStatus* table = progress::CurrentTable(p);
  int first = 0;
  // InRange doubles as the duplicate check: poems 5, 5, 120, 3 give SumiCount 2 and UtaNo 5, the
  // first valid one in list order. With no valid poem UtaNo is 1.
  for (int n : poems)
    if (n >= 1 && n <= kPoemCount && table[n].InRange == 0) {
      table[n].InRange = 1;
      ++p.SumiCount;
      if (first == 0) first = n;
    }
  p.UtaNo = first == 0 ? 1 : first;
  return p;
}

}  // namespace sidedrill
