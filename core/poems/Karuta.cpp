// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/poems/Karuta.h"

#include <cstdio>
#include <cstdlib>

#include "core/system/Cp932.h"

TKaruta Karuta[kPoemCount + 1];

namespace {

template <int N>
void Put(ShortString<N>& field, const char* utf8, int poem) {
  bool ok = false;
  const std::string bytes = platform::ToCp932(QString::fromUtf8(utf8), &ok);
  if (!ok || !field.TryAssign(bytes)) {
    // The table is part of the program; a text that cannot be stored is a build defect.
    std::fprintf(stderr, "poem %d: text does not fit its field: %s\n", poem, utf8);
    std::abort();
  }
}

}  // namespace

void FillKarutaTable() {
  // Verses of all poems first, then poets, paraphrases, sources and marks.
  for (int n = 1; n <= kPoemCount; ++n) {
    Put(Karuta[n].Kami, kPoemSources[n - 1].kami, n);
    Put(Karuta[n].Shimo, kPoemSources[n - 1].shimo, n);
  }
  for (int n = 1; n <= kPoemCount; ++n) Put(Karuta[n].Sakusha, kPoemSources[n - 1].sakusha, n);
  for (int n = 1; n <= kPoemCount; ++n) {
    Put(Karuta[n].Imi1, kPoemSources[n - 1].imi1, n);
    Put(Karuta[n].Imi2, kPoemSources[n - 1].imi2, n);
  }
  for (int n = 1; n <= kPoemCount; ++n) Put(Karuta[n].Shutten, kPoemSources[n - 1].shutten, n);
  for (int n = 1; n <= kPoemCount; ++n) Put(Karuta[n].Betsu, kPoemSources[n - 1].betsu, n);
}
