// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 決まり字: how many leading kana of a verse tell it from every other verse of the same kind,
// worked out from the poem table at start rather than typed in. No widgets: the interface is
// standard C++, the poem table behind it brings only QtCore.
#include <string>
#include <vector>

#include "core/poems/Counts.h"

namespace kimariji {

// The kana of a verse, blanks removed, as code points. Input is UTF-8 hiragana and blanks.
std::u32string Kana(const std::string& verseUtf8);

// The kana as they sound when the verse is read aloud, one for one with Kana(): を ゐ ゑ read
// お い え; は ひ ふ へ ほ after the first kana read わ い う え お; an opening あふ reads おう, and
// an opening おほ (おお by the rule before) sounds as おう. Voiced kana stay as they are.
std::u32string Sound(const std::string& verseUtf8);

// For each verse, the number of its leading kana (blanks ignored) that no other verse shares
// by sound: one more than the longest common opening with any other verse, at most the
// verse's own kana count.
std::vector<int> Lengths(const std::vector<std::string>& versesUtf8);

// The first n kana of the verse as written, blanks left out ("む", "あさぼらけあ").
std::string Text(const std::string& verseUtf8, int n);

// The poem table's 決まり字, computed once on first use. Index 1..100; 0 unused.
struct Table {
  int upper[kPoemCount + 1] = {};      // upper verse asked first (normal order)
  int lower[kPoemCount + 1] = {};      // lower verse asked first (reverse order)
  int upperKana[kPoemCount + 1] = {};  // kana in the upper verse, blanks not counted
  int lowerKana[kPoemCount + 1] = {};
  std::string upperText[kPoemCount + 1];  // the 決まり字 as written
  std::string lowerText[kPoemCount + 1];
};
const Table& PoemTable();

}  // namespace kimariji
