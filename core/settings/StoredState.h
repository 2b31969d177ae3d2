// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's keys in the settings file: one table (StoredKeys) names each key, the field of
// the drill state it holds, its default and how a stored number is checked. Loading, saving,
// the reset and the tools that list the keys all walk that table. Pure: no window, no Qt, so it
// can be fuzzed on its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/drill/DrillState.h"
#include "core/settings/IniFile.h"

namespace settings {

// How a number read from the file becomes the field's value.
enum class KeyRule {
  Flag,   // 1 when the number is not 0, else 0
  Clamp,  // taken into min..max: a hand-edited file may hold anything, the drill relies on these
};

// One key of the program's section.
struct StoredKey {
  std::string name;
  KeyRule rule = KeyRule::Flag;
  int32_t min = 0, max = 1;
  // The field's value in a fresh drill state: what a missing or unreadable key gives, and what
  // the reset writes.
  int32_t defaultValue = 0;
  std::function<int32_t(const TDrillState&)> get;
  // Loading's way into the state (a stored result counts as asked and correct).
  std::function<void(TDrillState&, int32_t)> set;
};

// Every key, in the order the file holds them: the settings, then the results A1..A100 and
// B1..B100.
const std::vector<StoredKey>& StoredKeys();

// The stored part of a drill state: loading fills the keyed fields of a fresh state; a save
// writes them from any state. Fields that no key holds keep a fresh state's values.
using StoredState = TDrillState;

// A fresh state: every key's default. (const, not constexpr: the record it holds keeps its
// history in a map.)
inline const TDrillState kDefaults{};

// Everything loading takes from the file, checked by each key's rule; at least one range is
// chosen afterwards.
StoredState ReadStoredState(const ini::IniFile& file);
// Writes every key of the state into the file's section, in the file's key order.
void WriteStoredState(const StoredState& state, ini::IniFile* file);

// What a save writes for the drill state: its keyed fields. SavePref and Interval are the
// variables' values; the close takes those two from the panel's controls instead.
StoredState StoredStateOf(const TDrillState& s);
// Loading, and the reset with kDefaults: every keyed field of the state takes the stored value;
// each stored result counts as asked and correct. Nothing else in the state changes.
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
