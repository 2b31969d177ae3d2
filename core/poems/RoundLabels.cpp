// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/poems/Karuta.h"
#include "core/system/Cp932.h"

// Fills a table of numbered captions, 第一回 onwards, as CP932 bytes indexed by round number. Entry 0
// is never written, and the labels are empty before the build and after the release.
std::string RoundLabels[kRoundCount + 1];

void BuildRoundLabels() {
  static const char* const kTens[] = {"第",     "第十",   "第二十", "第三十", "第四十", "第五十",
                                      "第六十", "第七十", "第八十", "第九十", "第百"};
  static const char* const kOnes[] = {"回", "一回", "二回", "三回", "四回", "五回", "六回", "七回", "八回", "九回"};
  for (int i = 1; i <= kRoundCount; ++i) {
    // 20 gives 第二十 + 回, 21 gives 第二十 + 一回, and 100 gives 第百 + 回; kTens has entries for numbers up
    // to 109.
    const QString caption = QString::fromUtf8(kTens[i / 10]) + QString::fromUtf8(kOnes[i % 10]);
    RoundLabels[i] = platform::ToCp932(caption);
  }
}

void ReleaseRoundLabels() {
  // Swapping with a temporary gives up the label's buffer, which clear() may keep.
  for (std::string& label : RoundLabels) std::string().swap(label);
}
