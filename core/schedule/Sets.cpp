// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/schedule/Sets.h"

#include <array>
#include <map>

#include "core/poems/Karuta.h"
#include "core/poems/Kimariji.h"

namespace schedule {

namespace {

using record::Order;

// Describes a poem set as a kind plus a number, and turns that pair into a list entry, a shown
// name, a settings key or the poem numbers themselves. SetsFor and FromKey both rely on Exists,
// the one to pick 決まり字 lengths, the other to accept a parsed key. The reading order matters for
// 決まり字 lengths and first-sound groups, which draw on the kimariji code. Poems and colours count
// from 1, so the tables indexed by them here keep a filler slot 0.
const char* const kColourNames[kColourCount + 1] = {"", "青", "桃", "黄", "緑", "橙"};

// The colour sets as schools use them, twenty poems each; together 1..100 once.
const std::array<std::array<int, 20>, kColourCount + 1> kColours = {{
    {},
    {3, 5, 6, 12, 14, 24, 30, 31, 50, 57, 61, 62, 69, 70, 74, 75, 76, 82, 91, 100},
    {1, 4, 13, 16, 22, 28, 34, 40, 48, 51, 58, 65, 66, 72, 73, 80, 83, 84, 86, 97},
    {2, 7, 10, 18, 32, 33, 37, 39, 46, 47, 55, 60, 78, 79, 81, 85, 87, 89, 94, 96},
    {8, 9, 11, 15, 17, 20, 23, 26, 29, 35, 36, 38, 41, 42, 54, 59, 68, 71, 92, 93},
    {19, 21, 25, 27, 43, 44, 45, 49, 52, 53, 56, 63, 64, 67, 77, 88, 90, 95, 98, 99},
}};

// The groups by first sound, with the names players know them by.
struct SoundGroup {
  int size;
  const char* name;
};
// No two groups share a size, so the size alone identifies a group in PoemSet::value. Size times
// the number of sounds adds up to the hundred poems: 7 + 10 + 12 + 16 + 5 + 12 + 14 + 8 + 16.
const SoundGroup kSoundGroups[] = {
    {1, "一枚札 むすめふさほせ"}, {2, "二枚札 うつしもゆ"}, {3, "三枚札 いちひき"},
    {4, "四枚札 はやよか"},       {5, "五枚札 み"},         {6, "六枚札 たこ"},
    {7, "七枚札 おわ"},           {8, "八枚札 な"},         {16, "十六枚札 あ"},
};

// For each poem, how many upper verses begin with its first sound (as read aloud).
const std::array<int, kPoemCount + 1>& FirstSoundShares() {
  // Worked out once, on the first call; later calls return the same array.
  static const std::array<int, kPoemCount + 1> shares = [] {
    std::array<char32_t, kPoemCount + 1> first{};
    std::map<char32_t, int> count;
    for (int n = 1; n <= kPoemCount; ++n) {
      const std::u32string sound = kimariji::Sound(kPoemSources[n - 1].kami);
      // A poem with an empty sound is counted under U'\0', since there is no first character to
      // take.
      first[n] = sound.empty() ? U'\0' : sound[0];
      ++count[first[n]];
    }
    std::array<int, kPoemCount + 1> out{};
    // Needs a second pass: a sound's count is final only after all poems have been seen.
    for (int n = 1; n <= kPoemCount; ++n) out[n] = count[first[n]];
    return out;
  }();
  return shares;
}

// The poem number is used as an index unchecked, so callers must stay within 1..kPoemCount.
int KimarijiOf(Order order, int poem) {
  const kimariji::Table& t = kimariji::PoemTable();
  return order == Order::A ? t.upper[poem] : t.lower[poem];
}

}  // namespace

std::string ColourName(int colour) { return colour >= 1 && colour <= kColourCount ? kColourNames[colour] : ""; }

bool Exists(const PoemSet& set, Order order) {
  switch (set.kind) {
    case SetKind::Ranges:
    case SetKind::All:
      // These kinds take no number, so a pair such as {All, 3} does not exist.
      return set.value == 0;
    case SetKind::Colour:
      return set.value >= 1 && set.value <= kColourCount;
    case SetKind::Kimariji:
      for (int n = 1; n <= kPoemCount; ++n)
        if (KimarijiOf(order, n) == set.value) return true;
      return false;
    case SetKind::FirstSound:
      if (order != Order::A) return false;
      for (const SoundGroup& g : kSoundGroups)
        if (g.size == set.value) return true;
      return false;
  }
  return false;
}

std::vector<PoemSet> SetsFor(Order order) {
  std::vector<PoemSet> out = {{SetKind::Ranges, 0}, {SetKind::All, 0}};
  for (int c = 1; c <= kColourCount; ++c) out.push_back({SetKind::Colour, c});
  // Lengths that no verse has in this order are skipped, so the list may have gaps.
  for (int k = 1; k <= 40; ++k)
    if (Exists({SetKind::Kimariji, k}, order)) out.push_back({SetKind::Kimariji, k});
  if (order == Order::A)
    for (const SoundGroup& g : kSoundGroups) out.push_back({SetKind::FirstSound, g.size});
  return out;
}

std::string Name(const PoemSet& set) {
  switch (set.kind) {
    case SetKind::Ranges:
      return "範囲の歌";
    case SetKind::All:
      return "百首";
    case SetKind::Colour:
      return ColourName(set.value);
    case SetKind::Kimariji:
      return std::to_string(set.value) + "字決まり";
    case SetKind::FirstSound:
      for (const SoundGroup& g : kSoundGroups)
        if (g.size == set.value) return g.name;
      return "";
  }
  return "";
}

std::vector<int> Poems(const PoemSet& set, Order order, const uint8_t ranges[5]) {
  std::vector<int> out;
  // Counting upwards is what makes the result ascending, whatever the kind.
  for (int n = 1; n <= kPoemCount; ++n) {
    bool in = false;
    switch (set.kind) {
      // Blocks of 25 poems: poem 25 gives 24 / 25 + 1 = 1, poem 26 gives 2, poem 100 gives 4.
      // ranges[0] is never read.
      case SetKind::Ranges:
        in = ranges[(n - 1) / 25 + 1] == 1;
        break;
      case SetKind::All:
        in = true;
        break;
      case SetKind::Colour:
        // Checked before indexing kColours; a colour out of range yields an empty list.
        if (set.value >= 1 && set.value <= kColourCount)
          for (int p : kColours[static_cast<size_t>(set.value)]) in = in || p == n;
        break;
      case SetKind::Kimariji:
        in = KimarijiOf(order, n) == set.value;
        break;
      case SetKind::FirstSound:
        in = order == Order::A && FirstSoundShares()[static_cast<size_t>(n)] == set.value;
        break;
    }
    if (in) out.push_back(n);
  }
  return out;
}

// The prefixes must match those FromKey looks for, or a stored set comes back as the ranges.
std::string Key(const PoemSet& set) {
  switch (set.kind) {
    case SetKind::Ranges:
      return "ranges";
    case SetKind::All:
      return "all";
    case SetKind::Colour:
      return "colour" + std::to_string(set.value);
    case SetKind::Kimariji:
      return "kimariji" + std::to_string(set.value);
    case SetKind::FirstSound:
      return "sound" + std::to_string(set.value);
  }
  return "ranges";
}

PoemSet FromKey(const std::string& key) {
  const auto number = [&key](size_t from) {
    // One or two digits only, which also keeps v below 100: "sound16" gives 1, then 1 * 10 + 6 =
    // 16, while "colour100" gives -1.
    if (key.size() <= from || key.size() > from + 2) return -1;
    int v = 0;
    for (size_t i = from; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return -1;
      v = v * 10 + (key[i] - '0');
    }
    return v;
  };
  if (key == "all") return {SetKind::All, 0};
  const std::pair<const char*, SetKind> prefixed[] = {
      {"colour", SetKind::Colour}, {"kimariji", SetKind::Kimariji}, {"sound", SetKind::FirstSound}};
  for (const auto& [prefix, kind] : prefixed) {
    const std::string p = prefix;
    // A key shorter than the prefix simply compares unequal.
    if (key.compare(0, p.size(), p) == 0) {
      // A malformed number arrives as -1 and fails the v > 0 test, so the key ends up as the
      // ranges.
      const int v = number(p.size());
      const PoemSet set{kind, v};
      // A set that exists in either order is kept; the review checks it against the order in use.
      if (v > 0 && (Exists(set, Order::A) || Exists(set, Order::B))) return set;
    }
  }
  return {SetKind::Ranges, 0};
}

}  // namespace schedule
