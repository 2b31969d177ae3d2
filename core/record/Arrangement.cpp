// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/record/Arrangement.h"

#include <algorithm>
#include <map>

#include "core/poems/Counts.h"
#include "core/poems/Kimariji.h"

namespace record {

namespace {

// Groups the poems by the length of their 決まり字 and sorts each group by a collation key. ByKimariji
// reads the poem table once and asks GojuonKey for a key per poem; GojuonKey in turn uses Plain to
// split each kana into its plain form and its voicing. A kana's position in this string is its
// sorting weight, so reordering the string reorders the groups' contents.
constexpr char32_t kGojuon[] =
    U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑをん";

// The plain kana and the voicing (0 plain, 1 voiced, 2 half-voiced) of a kana.
std::pair<char32_t, int> Plain(char32_t c) {
  static const std::map<char32_t, std::pair<char32_t, int>> kMarked = [] {
    std::map<char32_t, std::pair<char32_t, int>> m;
    const std::u32string voiced = U"がぎぐげござじずぜぞだぢづでどばびぶべぼ";
    const std::u32string plain = U"かきくけこさしすせそたちつてとはひふへほ";
    for (size_t i = 0; i < voiced.size(); ++i) m[voiced[i]] = {plain[i], 1};
    const std::u32string half = U"ぱぴぷぺぽ";
    // は is at index 15 of plain, after the three rows of か, さ and た.
    for (size_t i = 0; i < half.size(); ++i) m[half[i]] = {plain[15 + i], 2};
    m[U'を'] = {U'お', 0};
    m[U'ゐ'] = {U'い', 0};
    m[U'ゑ'] = {U'え', 0};
    return m;
  }();
  const auto it = kMarked.find(c);
  return it == kMarked.end() ? std::make_pair(c, 0) : it->second;
}

}  // namespace

std::u32string GojuonKey(const std::string& kanaUtf8) {
  const std::u32string kana = kimariji::Kana(kanaUtf8);
  const std::u32string table(kGojuon);
  std::u32string key, voicing;
  for (char32_t c : kana) {
    const auto [plain, voice] = Plain(c);
    const size_t at = table.find(plain);
    // Anything that is no kana of the table sorts after all of them, by its code.
    key.push_back(at == std::u32string::npos ? 0x100 + plain : static_cast<char32_t>(at + 1));
    voicing.push_back(static_cast<char32_t>(voice + 1));
  }
  // Weights start at 1, so the zero separator sorts below them and a key that is a prefix of
  // another comes first. か becomes 6, 0, 1 and が becomes 6, 0, 2: the voicing is reached when the
  // plain parts are equal.
  return key + U'\0' + voicing;
}

std::vector<KimarijiGroup> ByKimariji(Order order) {
  const kimariji::Table& t = kimariji::PoemTable();
  // The map's ascending keys put the shortest length first.
  std::map<int, std::vector<std::pair<std::u32string, int>>> byLength;
  for (int n = 1; n <= kPoemCount; ++n) {
    const int length = order == Order::A ? t.upper[n] : t.lower[n];
    byLength[length].emplace_back(GojuonKey(order == Order::A ? t.upperText[n] : t.lowerText[n]), n);
  }
  std::vector<KimarijiGroup> groups;
  for (auto& [length, poems] : byLength) {
    // The pairs compare by key and then by poem number, so equal keys stay in poem order.
    std::stable_sort(poems.begin(), poems.end());
    KimarijiGroup g;
    g.length = length;
    for (const auto& p : poems) g.poems.push_back(p.second);
    groups.push_back(std::move(g));
  }
  return groups;
}

}  // namespace record
