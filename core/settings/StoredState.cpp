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

// A field of the state that holds a flag or a number as it stands.
template <typename T, typename Part>
StoredKey Field(const std::string& name, T Part::*field, KeyRule rule, int32_t min = 0, int32_t max = 1) {
  StoredKey k;
  k.name = name;
  k.rule = rule;
  k.min = min;
  k.max = max;
  k.get = [field](const TDrillState& s) { return static_cast<int32_t>(s.*field); };
  k.set = [field](TDrillState& s, int32_t v) { s.*field = static_cast<T>(v); };
  return k;
}

StoredKey Range(int r) {
  StoredKey k;
  k.name = "Uta" + std::to_string(r);
  k.get = [r](const TDrillState& s) { return static_cast<int32_t>(s.UtaRange[r]); };
  k.set = [r](TDrillState& s, int32_t v) { s.UtaRange[r] = static_cast<uint8_t>(v); };
  return k;
}

// The result of poem n in a reading order: its Correct flag.
StoredKey Result(char table, int n) {
  StoredKey k;
  k.name = table + std::to_string(n);
  k.get = [table, n](const TDrillState& s) {
    return static_cast<int32_t>((table == 'A' ? s.UtaStatusA : s.UtaStatusB)[n].Correct);
  };
  k.set = [table, n](TDrillState& s, int32_t v) {
    TUtaStatus& status = (table == 'A' ? s.UtaStatusA : s.UtaStatusB)[n];
    status.Asked = status.Correct = static_cast<uint8_t>(v);
  };
  return k;
}

std::vector<StoredKey> MakeKeys() {
  // The table: one row a key, in the file's key order.
  std::vector<StoredKey> keys = {
      Field("SavePref", &TDrillState::SavePref, KeyRule::Flag),
      Field("Interval", &TDrillState::Interval, KeyRule::Clamp, 0, kMaxInterval),
      Field("Round", &TDrillState::RoundNo, KeyRule::Clamp, 0, kRoundLimit),
      Range(1),
      Range(2),
      Range(3),
      Range(4),
      Field("Imi", &TDrillState::DispImi, KeyRule::Flag),
      Field("Sakusha", &TDrillState::DispSakusha, KeyRule::Flag),
      Field("Yomijun", &TDrillState::Yomijun, KeyRule::Flag),
  };
  for (const char table : {'A', 'B'})
    for (int n = 1; n <= kPoemCount; ++n) keys.push_back(Result(table, n));
  const TDrillState fresh;
  for (StoredKey& k : keys) k.defaultValue = k.get(fresh);
  return keys;
}
}  // namespace

const std::vector<StoredKey>& StoredKeys() {
  static const std::vector<StoredKey> keys = MakeKeys();
  return keys;
}

StoredState ReadStoredState(const ini::IniFile& file) {
  StoredState st;
  for (const StoredKey& k : StoredKeys()) {
    const int32_t v = file.ReadInteger(kSection, k.name, k.defaultValue);
    k.set(st, k.rule == KeyRule::Flag ? (v != 0 ? 1 : 0) : std::clamp(v, k.min, k.max));
  }
  // With no range chosen a round could never end; take range 1, as the panel's OK does.
  if (!st.UtaRange[1] && !st.UtaRange[2] && !st.UtaRange[3] && !st.UtaRange[4]) st.UtaRange[1] = 1;
  return st;
}

void WriteStoredState(const StoredState& st, ini::IniFile* file) {
  for (const StoredKey& k : StoredKeys()) file->Write(kSection, k.name, std::to_string(k.get(st)));
}

StoredState StoredStateOf(const TDrillState& s) {
  StoredState st;
  ApplyStoredState(s, &st);
  return st;
}

void ApplyStoredState(const StoredState& st, TDrillState* s) {
  for (const StoredKey& k : StoredKeys()) k.set(*s, k.get(st));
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
