// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/StoredState.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/settings/FileStore.h"

namespace settings {

namespace {
const char kSection[] = "Pivra100";

std::string PoemKey(char table, int poem) { return table + std::to_string(poem); }
}  // namespace

StoredState ReadStoredState(const ini::IniFile& file) {
  StoredState st;
  auto flag = [&](const std::string& key, int32_t def) -> uint8_t {
    return file.ReadInteger(kSection, key, def) != 0 ? 1 : 0;
  };
  st.savePref = flag("SavePref", kDefaults.SavePref);
  // A hand-edited file may hold anything; the drill relies on these ranges.
  st.interval = std::clamp<int32_t>(file.ReadInteger(kSection, "Interval", kDefaults.Interval), 0, kMaxInterval);
  st.round = std::clamp<int32_t>(file.ReadInteger(kSection, "Round", kDefaults.RoundNo), 0, kRoundLimit);
  for (int r = 1; r <= kRangeCount; ++r) st.range[r] = flag("Uta" + std::to_string(r), kDefaults.UtaRange[r]);
  st.imi = flag("Imi", kDefaults.DispImi);
  st.sakusha = flag("Sakusha", kDefaults.DispSakusha);
  st.yomijun = flag("Yomijun", kDefaults.Yomijun);
  for (int n = 1; n <= kPoemCount; ++n) st.correctA[n] = flag(PoemKey('A', n), 0);
  for (int n = 1; n <= kPoemCount; ++n) st.correctB[n] = flag(PoemKey('B', n), 0);
  // With no range chosen a round could never end; take range 1, as the panel's OK does.
  if (!st.range[1] && !st.range[2] && !st.range[3] && !st.range[4]) st.range[1] = 1;
  return st;
}

void WriteStoredState(const StoredState& st, ini::IniFile* file) {
  auto put = [&](const std::string& key, int32_t value) { file->Write(kSection, key, std::to_string(value)); };
  put("SavePref", st.savePref);
  put("Interval", st.interval);
  put("Round", st.round);
  for (int r = 1; r <= kRangeCount; ++r) put("Uta" + std::to_string(r), st.range[r]);
  put("Imi", st.imi);
  put("Sakusha", st.sakusha);
  put("Yomijun", st.yomijun);
  for (int n = 1; n <= kPoemCount; ++n) put(PoemKey('A', n), st.correctA[n]);
  for (int n = 1; n <= kPoemCount; ++n) put(PoemKey('B', n), st.correctB[n]);
}

StoredState StoredStateOf(const TDrillState& s) {
  StoredState st;
  st.savePref = s.SavePref;
  st.interval = s.Interval;
  st.round = s.RoundNo;
  for (int r = 1; r <= kRangeCount; ++r) st.range[r] = s.UtaRange[r];
  st.imi = s.DispImi;
  st.sakusha = s.DispSakusha;
  st.yomijun = s.Yomijun;
  for (int n = 1; n <= kPoemCount; ++n) st.correctA[n] = s.UtaStatusA[n].Correct;
  for (int n = 1; n <= kPoemCount; ++n) st.correctB[n] = s.UtaStatusB[n].Correct;
  return st;
}

void ApplyStoredState(const StoredState& st, TDrillState* s) {
  s->SavePref = st.savePref;
  s->Interval = st.interval;
  s->RoundNo = st.round;
  for (int r = 1; r <= kRangeCount; ++r) s->UtaRange[r] = st.range[r];
  s->DispImi = st.imi;
  s->DispSakusha = st.sakusha;
  s->Yomijun = st.yomijun;
  for (int n = 1; n <= kPoemCount; ++n) s->UtaStatusA[n].Asked = s->UtaStatusA[n].Correct = st.correctA[n];
  for (int n = 1; n <= kPoemCount; ++n) s->UtaStatusB[n].Asked = s->UtaStatusB[n].Correct = st.correctB[n];
}

bool SaveStoredState(const std::string& path, const StoredState& state,
                     const std::function<void(ini::IniFile*)>& after) {
  std::string reason;
  const bool ok = ini::UpdateFile(
      path,
      [&](ini::IniFile* file) {
        WriteStoredState(state, file);
        if (after) after(file);
      },
      &reason);
  if (!ok) ReportNotWritten(path, reason);
  return ok;
}

void ReportNotWritten(const std::string& path, const std::string& reason) {
  // So that a full disk can be told from a permission problem; the box has no room for it.
  std::fprintf(stderr, "Pivra120: cannot write %s: %s\n", path.c_str(), reason.c_str());
  std::fflush(stderr);
}

}  // namespace settings
