// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key names that defeat an index by an unkeyed hash; shared by the settings file's test (which
// counts the index's probes) and its benchmark (which times loading and saving them).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace test {

// Key names whose FNV-1a hashes agree in their low `bits` bits: the names that make an index by
// an unkeyed hash put every key into one run of slots. Each name is a random stem and two
// characters that steer the hash, found by undoing the hash's last multiplication.
inline std::vector<std::string> CollidingNames(size_t count, int bits) {
  constexpr uint32_t kPrime = 16777619u;
  uint32_t inverse = kPrime;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - kPrime * inverse;
  const uint32_t mask = (1u << bits) - 1;
  const uint32_t goal = (0x1234u * inverse) & mask;  // what h ^ last byte must end in
  auto step = [](uint32_t h, unsigned char c) { return (h ^ c) * kPrime; };
  static const char kStem[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::set<std::string> seen;
  std::vector<std::string> names;
  uint64_t rng = 88172645463325252ull;
  while (names.size() < count) {
    std::string stem(7, 'a');
    uint32_t h = 2166136261u;
    for (char& c : stem) {
      rng ^= rng << 13;
      rng ^= rng >> 7;
      rng ^= rng << 17;
      c = kStem[rng % 36];
      h = step(h, static_cast<unsigned char>(c));
    }
    for (const char c2 : kStem) {
      const uint32_t h2 = step(h, static_cast<unsigned char>(c2));
      if (((h2 ^ goal) & mask & ~0xFFu) != 0) continue;
      const auto c3 = static_cast<unsigned char>((h2 ^ goal) & 0xFF);
      if (c3 < 0x21 || c3 == '=' || (c3 >= 'A' && c3 <= 'Z') || c3 == 0x7F) continue;
      const std::string name = stem + c2 + static_cast<char>(c3);
      if (seen.insert(name).second) names.push_back(name);
    }
  }
  return names;
}

}  // namespace test
