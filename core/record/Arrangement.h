// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The poems arranged by 決まり字, as a learner studies them: by length, and within a length in
// the order of the kana table. No widgets: standard C++ over the 決まり字 table.
#include <string>
#include <vector>

#include "core/record/History.h"

namespace record {

struct KimarijiGroup {
  int length = 0;          // kana in the 決まり字
  std::vector<int> poems;  // poem numbers, in order
};

// Every poem once, grouped by the length of its 決まり字 in the order (the question verse's),
// shortest first. Within a group the 決まり字 go in gojūon order as the opening is said: を ゐ ゑ
// as お い え, a voiced kana just after its plain one. The other sound changes of reading aloud
// (は as わ inside a word) play no part, so あはぢ stays among the あは openings where a
// learner looks for it.
std::vector<KimarijiGroup> ByKimariji(Order order);

// The collation key of a 決まり字 (UTF-8 kana): each kana's place in the gojūon table, and
// after all of them its voicing, so that voicing decides only between equal plain kana.
std::u32string GojuonKey(const std::string& kanaUtf8);

}  // namespace record
