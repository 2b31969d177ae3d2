// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 section's loader and saver as the versions of this program before the history have them, frozen here
// word for word in what they do (key names, the strict check of a value, what a save removes),
// so that files written now can be tried against them: a newer file must lose nothing when an
// older copy of the program opens and saves it. Do not change this file to make a test pass;
// it stands for a program already in users' hands.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/IniFile.h"

namespace older {

constexpr char kSection[] = "Pivra100.Record";

struct PoemRecord {
  int32_t judged = 0, correct = 0, lastKana = 0, fewestKana = 0;
  bool Has() const { return judged > 0; }
};

// Index 0 is A (upper verse first), 1 is B; poems 1..100.
struct Record {
  PoemRecord poems[2][101];
};

inline std::string Key(int order, int poem) { return (order == 0 ? "A" : "B") + std::to_string(poem); }

inline std::optional<std::pair<int, int>> PoemOfKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 4 || key[1] == '0') return std::nullopt;
  int order;
  if (key[0] == 'A' || key[0] == 'a')
    order = 0;
  else if (key[0] == 'B' || key[0] == 'b')
    order = 1;
  else
    return std::nullopt;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 100) return std::nullopt;
  return std::make_pair(order, n);
}

inline std::optional<int32_t> Field(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

inline std::optional<PoemRecord> ParseValue(const std::string& value, int verseKana) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 2 && parts.size() != 4) return std::nullopt;
  std::vector<int32_t> n;
  for (const std::string& p : parts) {
    const auto f = Field(p);
    if (!f) return std::nullopt;
    n.push_back(*f);
  }
  PoemRecord r;
  r.judged = n[0];
  r.correct = n[1];
  if (r.judged < 1 || r.correct > r.judged) return std::nullopt;
  if ((r.correct > 0) != (parts.size() == 4)) return std::nullopt;
  if (parts.size() == 4) {
    r.lastKana = n[2];
    r.fewestKana = n[3];
    if (r.lastKana > verseKana || r.fewestKana > r.lastKana) return std::nullopt;
  }
  return r;
}

inline std::string FormatValue(const PoemRecord& r) {
  std::string v = std::to_string(r.judged) + "," + std::to_string(r.correct);
  if (r.correct > 0) v += "," + std::to_string(r.lastKana) + "," + std::to_string(r.fewestKana);
  return v;
}

// verseKana(order, poem): kana of the question verse.
template <typename VerseKana>
Record Read(const ini::IniFile& file, VerseKana verseKana) {
  Record rec;
  for (int order : {0, 1})
    for (int n = 1; n <= 100; ++n) {
      const auto value = file.Read(kSection, Key(order, n));
      if (!value) continue;
      if (const auto r = ParseValue(*value, verseKana(order, n))) rec.poems[order][n] = *r;
    }
  return rec;
}

inline void Write(const Record& rec, ini::IniFile* file) {
  file->EraseKeys(kSection, [&rec](std::string_view key) {
    const auto poem = PoemOfKey(key);
    return poem && !rec.poems[poem->first][poem->second].Has();
  });
  for (int order : {0, 1})
    for (int n = 1; n <= 100; ++n)
      if (rec.poems[order][n].Has()) file->Write(kSection, Key(order, n), FormatValue(rec.poems[order][n]));
}

// A judgement as those versions make it.
inline void Judge(Record* rec, int order, int poem, bool correct, int kana) {
  PoemRecord& r = rec->poems[order][poem];
  ++r.judged;
  if (!correct) return;
  r.fewestKana = r.correct == 0 ? kana : std::min(r.fewestKana, kana);
  r.lastKana = kana;
  ++r.correct;
}

}  // namespace older
