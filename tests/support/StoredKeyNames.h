// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's keys in the settings file, written out in the order a save writes them: the
// ten settings, then the results of poems 1..100 with the upper verse first (A) and with the
// lower verse first (B). The tests count and compare against this list, never against the
// program's own table.
#include <string>
#include <vector>

inline const std::vector<std::string>& StoredKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> k = {"SavePref", "Interval", "Round", "Uta1",    "Uta2",
                                  "Uta3",     "Uta4",     "Imi",   "Sakusha", "Yomijun"};
    for (const char table : {'A', 'B'})
      for (int n = 1; n <= 100; ++n) k.push_back(table + std::to_string(n));
    return k;
  }();
  return names;
}

// Lines of the program's section in a file a save wrote: its header and one line a key.
inline int SectionLines() { return static_cast<int>(StoredKeyNames().size()) + 1; }
