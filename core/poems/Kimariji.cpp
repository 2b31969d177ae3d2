// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/poems/Kimariji.h"

#include <algorithm>
#include <utility>

#include "core/poems/Karuta.h"

namespace kimariji {

namespace {

// Only hiragana (three bytes in UTF-8) and the blank occur in a verse; anything else is
// decoded as well as it can be, so a malformed text gives odd kana, never a crash.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (; extra > 0 && i < s.size(); --extra, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(c);
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\u3000'; }

}  // namespace

std::u32string Kana(const std::string& verseUtf8) {
  std::u32string k = Decode(verseUtf8);
  k.erase(std::remove_if(k.begin(), k.end(), IsBlank), k.end());
  return k;
}

std::u32string Sound(const std::string& verseUtf8) {
  const std::u32string written = Kana(verseUtf8);
  std::u32string s = written;
  // Kana read otherwise than written: everywhere, and (the h-row inside a word) after the first.
  static const std::pair<char32_t, char32_t> kAnywhere[] = {{U'を', U'お'}, {U'ゐ', U'い'}, {U'ゑ', U'え'}};
  static const std::pair<char32_t, char32_t> kAfterFirst[] = {
      {U'は', U'わ'}, {U'ひ', U'い'}, {U'ふ', U'う'}, {U'へ', U'え'}, {U'ほ', U'お'}};
  for (size_t i = 0; i < s.size(); ++i) {
    for (const auto& [from, to] : kAnywhere)
      if (s[i] == from) s[i] = to;
    if (i > 0)
      for (const auto& [from, to] : kAfterFirst)
        if (s[i] == from) s[i] = to;
  }
  if (written.size() >= 2) {
    if (written[0] == U'あ' && written[1] == U'ふ') s[0] = U'お', s[1] = U'う';
    // おほ has become おお above; read aloud it is the same long o as おう.
    if (s[0] == U'お' && s[1] == U'お') s[1] = U'う';
  }
  return s;
}

std::vector<int> Lengths(const std::vector<std::string>& versesUtf8) {
  std::vector<std::u32string> sounds;
  sounds.reserve(versesUtf8.size());
  for (const std::string& v : versesUtf8) sounds.push_back(Sound(v));
  std::vector<int> out(sounds.size(), 0);
  for (size_t i = 0; i < sounds.size(); ++i) {
    size_t shared = 0;
    for (size_t j = 0; j < sounds.size(); ++j) {
      if (i == j) continue;
      const auto mismatch = std::mismatch(sounds[i].begin(), sounds[i].end(), sounds[j].begin(), sounds[j].end());
      shared = std::max(shared, static_cast<size_t>(mismatch.first - sounds[i].begin()));
    }
    // A verse that is all opening of another (none in the table) needs all its kana.
    out[i] = static_cast<int>(std::min(shared + 1, sounds[i].size()));
  }
  return out;
}

std::string Text(const std::string& verseUtf8, int n) {
  const std::u32string k = Kana(verseUtf8);
  return Encode(k.substr(0, static_cast<size_t>(std::clamp<int>(n, 0, static_cast<int>(k.size())))));
}

const Table& PoemTable() {
  static const Table table = [] {
    Table t;
    std::vector<std::string> upper, lower;
    for (int n = 1; n <= kPoemCount; ++n) {
      upper.emplace_back(kPoemSources[n - 1].kami);
      lower.emplace_back(kPoemSources[n - 1].shimo);
    }
    const std::vector<int> u = Lengths(upper), l = Lengths(lower);
    for (int n = 1; n <= kPoemCount; ++n) {
      t.upper[n] = u[n - 1];
      t.lower[n] = l[n - 1];
      t.upperKana[n] = static_cast<int>(Kana(upper[n - 1]).size());
      t.lowerKana[n] = static_cast<int>(Kana(lower[n - 1]).size());
      t.upperText[n] = Text(upper[n - 1], u[n - 1]);
      t.lowerText[n] = Text(lower[n - 1], l[n - 1]);
    }
    return t;
  }();
  return table;
}

}  // namespace kimariji
