// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in table of the one hundred poems and the captions of the hundred rounds.
#include <string>

#include "core/poems/Counts.h"
#include "core/poems/ShortString.h"

struct TKaruta {
  ShortString<40> Kami;     // upper verse, hiragana, phrases joined by single blanks
  ShortString<40> Shimo;    // lower verse
  ShortString<40> Sakusha;  // poet
  ShortString<255> Imi1;    // paraphrase, first line
  ShortString<255> Imi2;    // paraphrase, second line (may be empty)
  ShortString<20> Shutten;  // anthology・book
  ShortString<1> Betsu;     // "H" lady, "B" monk, empty otherwise
};

// Indexed by poem number 1..100; index 0 is unused.
extern TKaruta Karuta[kPoemCount + 1];
// Indexed by round number 1..100, Shift-JIS; index 0 is unused.
extern std::string RoundLabels[kRoundCount + 1];

// The source texts of one record, in UTF-8, as the maintainers keep them.
struct PoemSource {
  const char* kami;
  const char* shimo;
  const char* sakusha;
  const char* imi1;
  const char* imi2;
  const char* shutten;
  const char* betsu;
};
extern const PoemSource kPoemSources[kPoemCount];

// Fills Karuta from kPoemSources (converted to code page 932). Aborts if a text does not
// convert or does not fit its field: the table is a constant of the program.
void FillKarutaTable();
// Builds the hundred round captions.
void BuildRoundLabels();
void ReleaseRoundLabels();
