// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's keys in the settings file, read and written as one checked state, and its
// mapping to the drill state. Pure: no window, no Qt, so it can be fuzzed on its own.
#include <cstdint>
#include <functional>
#include <string>

#include "core/drill/DrillState.h"
#include "core/settings/IniFile.h"

namespace settings {

// The values a fresh drill state holds are the keys' defaults.
// (const, not constexpr: the record it holds keeps its history in a map.)
inline const TDrillState kDefaults{};

// Everything loading takes from the file, already checked: flags are 0 or 1, Interval lies in
// 0..kMaxInterval, Round in 0..kRoundLimit, and at least one range is chosen.
struct StoredState {
  uint8_t savePref = kDefaults.SavePref;
  int32_t interval = kDefaults.Interval;
  int32_t round = kDefaults.RoundNo;
  uint8_t range[kRangeCount + 1] = {0, 1, 1, 1, 1};  // index 1..4
  uint8_t imi = kDefaults.DispImi;
  uint8_t sakusha = kDefaults.DispSakusha;
  uint8_t yomijun = kDefaults.Yomijun;
  uint8_t correctA[kPoemCount + 1] = {};  // index 1..100
  uint8_t correctB[kPoemCount + 1] = {};
};
StoredState ReadStoredState(const ini::IniFile& file);
// Writes every key of the state into the file's section, in the file's key order.
void WriteStoredState(const StoredState& state, ini::IniFile* file);

// What a save writes for the drill state. SavePref and Interval are the variables' values; the
// close takes those two from the panel's controls instead.
StoredState StoredStateOf(const TDrillState& s);
// Loading: the state takes the stored values; each stored result counts as asked and correct.
void ApplyStoredState(const StoredState& st, TDrillState* s);

// Saves the state into the settings file at path, keeping everything else the file holds. On
// failure the file is left as it was, one line "Pivra120: cannot write <path>: <reason>" goes
// to stderr, and the result is false. A file that exists but cannot be read, or is not a
// regular file, is not replaced.
// `after`, when given, writes more into the file after the keys (the 成績 section), in the
// same save.
bool SaveStoredState(const std::string& path, const StoredState& state,
                     const std::function<void(ini::IniFile*)>& after = nullptr);
// The line on stderr for a save that did not happen.
void ReportNotWritten(const std::string& path, const std::string& reason);
}  // namespace settings
