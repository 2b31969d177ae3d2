// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drill/Practice.h"

#include <algorithm>

#include "core/drill/Progress.h"

namespace practice {

std::vector<int> WeakPoems(const record::Record& rec, record::Order order, const TDrillState& s) {
  const TUtaStatus* table = order == record::Order::A ? s.UtaStatusA : s.UtaStatusB;
  std::vector<int> out;
  for (int n = 1; n <= kPoemCount; ++n)
    if (table[n].InRange == 1 && record::IsWeak(rec, order, n)) out.push_back(n);
  return out;
}

Saved Save(const TDrillState& s) {
  Saved out;
  std::copy(std::begin(s.UtaStatusA), std::end(s.UtaStatusA), std::begin(out.a));
  std::copy(std::begin(s.UtaStatusB), std::end(s.UtaStatusB), std::begin(out.b));
  out.UtaNo = s.UtaNo;
  out.AskCount = s.AskCount;
  out.SucCount = s.SucCount;
  out.SumiCount = s.SumiCount;
  out.RoundNo = s.RoundNo;
  return out;
}

void Restore(const Saved& saved, TDrillState* s) {
  std::copy(std::begin(saved.a), std::end(saved.a), std::begin(s->UtaStatusA));
  std::copy(std::begin(saved.b), std::end(saved.b), std::begin(s->UtaStatusB));
  s->UtaNo = saved.UtaNo;
  s->AskCount = saved.AskCount;
  s->SucCount = saved.SucCount;
  s->SumiCount = saved.SumiCount;
  s->RoundNo = saved.RoundNo;
}

TDrillState Drill(const TDrillState& s, const Saved* running) {
  TDrillState out = s;
  if (running) Restore(*running, &out);
  return out;
}

void Begin(TDrillState* s, const std::vector<int>& poems) {
  TUtaStatus* table = progress::CurrentTable(*s);
  for (int n = 1; n <= kPoemCount; ++n) table[n] = TUtaStatus{};
  for (int n : poems)
    if (n >= 1 && n <= kPoemCount) table[n].InRange = 1;
  s->SumiCount = static_cast<int32_t>(poems.size());
  s->UtaNo = poems.empty() ? 1 : poems.front();
  s->AskCount = 0;
  s->SucCount = 0;
  s->RoundNo = 0;
}

}  // namespace practice
