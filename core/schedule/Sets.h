// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sets of poems that the review and the practice draw from: the ranges in force, all
// hundred, the five colour sets used in schools (五色百人一首), the poems of one 決まり字 length,
// and for the upper verse the groups by first sound (一枚札 むすめふさほせ … 十六枚札 あ).
#include <cstdint>
#include <string>
#include <vector>

#include "core/poems/Counts.h"
#include "core/record/History.h"

namespace schedule {

enum class SetKind { Ranges, All, Colour, Kimariji, FirstSound };

struct PoemSet {
  SetKind kind = SetKind::Ranges;
  // Colour: 1..5 (青 桃 黄 緑 橙); Kimariji: the length in kana; FirstSound: how many poems
  // share the first sound (1 for むすめふさほせ … 16 for あ). Otherwise 0.
  int value = 0;
  bool operator==(const PoemSet& o) const { return kind == o.kind && value == o.value; }
};

constexpr int kColourCount = 5;
// The colour's name, 1..5: "青", "桃", "黄", "緑", "橙".
std::string ColourName(int colour);

// Every set there is for the reading order, in the order a list shows them: the ranges, all,
// the colours, the 決まり字 lengths that occur, and for the upper verse the first-sound groups.
std::vector<PoemSet> SetsFor(record::Order order);

// Whether the set exists in the order (a length that no verse has, a first-sound group in the
// lower verse, a colour outside 1..5: no).
bool Exists(const PoemSet& set, record::Order order);

// The name shown for the set (UTF-8): "範囲の歌", "百首", "青", "3字決まり", "一枚札 むすめふさほせ".
std::string Name(const PoemSet& set);

// The poems of the set in the order, ascending; ranges[1..4] are the range flags in force.
std::vector<int> Poems(const PoemSet& set, record::Order order, const uint8_t ranges[5]);

// The set as the settings file keeps it: "ranges", "all", "colour3", "kimariji2", "sound16".
std::string Key(const PoemSet& set);
// The set a key names; the ranges for anything else.
PoemSet FromKey(const std::string& key);

}  // namespace schedule
