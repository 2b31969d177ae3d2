#pragma once
// The program's keys in the settings file, read and written as one checked state. Pure: no
// window, no Qt, so it can be fuzzed on its own.
#include <cstdint>
#include <string>

#include "settings/IniFile.h"

namespace settings {

// Everything loading takes from the file, already checked: flags are 0 or 1, Interval lies in
// 0..600, Round in 0..100, and at least one range is chosen.
struct StoredState {
  uint8_t savePref = 1;
  int32_t interval = 150;
  int32_t round = 0;
  uint8_t range[5] = {0, 1, 1, 1, 1};  // index 1..4
  uint8_t imi = 1;
  uint8_t sakusha = 1;
  uint8_t yomijun = 1;
  uint8_t correctA[101] = {};  // index 1..100
  uint8_t correctB[101] = {};
};
StoredState ReadStoredState(const ini::IniFile& file);
// Writes every key of the state into the file's section, in the file's key order.
void WriteStoredState(const StoredState& state, ini::IniFile* file);

// Saves the state into the settings file at path, keeping everything else the file holds. On
// failure the file is left as it was (or, rewritten in place, as far as the system let it be
// written), one line "Pivra120: cannot write <path>: <reason>" goes to stderr, and the result
// is false. A file that exists but cannot be read, or is not a regular file, is not replaced.
bool SaveStoredState(const std::string& path, const StoredState& state);
}  // namespace settings
