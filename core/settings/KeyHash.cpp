// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/KeyHash.h"

#include <cstring>

#include "core/system/Random.h"

namespace ini {

namespace {

// Turns a key name into a 64-bit hash that ignores ASCII case and depends on two random key words.
// KeyNameHash takes the name eight bytes at a time, folds each byte with Lower and mixes the word
// into four state words through Round. The first call draws the key words into a function static
// and later calls reuse them, so hashes can be compared only within one run and must not be
// stored.
struct SipKey {
  uint64_t k0, k1;
};

SipKey DrawKey() {
  unsigned char bytes[16];
  platform::SystemRandomBytes(bytes, sizeof bytes);
  SipKey key{};
  std::memcpy(&key.k0, bytes, 8);
  std::memcpy(&key.k1, bytes + 8, 8);
  return key;
}

const SipKey& Key() {
  static const SipKey key = DrawKey();
  return key;
}

inline uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void Round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = Rotl(v1, 13);
  v1 ^= v0;
  v0 = Rotl(v0, 32);
  v2 += v3;
  v3 = Rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = Rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = Rotl(v1, 17);
  v1 ^= v2;
  v2 = Rotl(v2, 32);
}

inline unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

uint64_t KeyNameHash(std::string_view name) {
  const SipKey& k = Key();
  uint64_t v0 = 0x736f6d6570736575ull ^ k.k0;
  uint64_t v1 = 0x646f72616e646f6dull ^ k.k1;
  uint64_t v2 = 0x6c7967656e657261ull ^ k.k0;
  uint64_t v3 = 0x7465646279746573ull ^ k.k1;
  const size_t n = name.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t m = 0;
    for (int b = 0; b < 8; ++b) m |= static_cast<uint64_t>(Lower(name[i + static_cast<size_t>(b)])) << (8 * b);
    v3 ^= m;
    Round(v0, v1, v2, v3);
    Round(v0, v1, v2, v3);
    v0 ^= m;
  }
  // The last word holds the 0 to 7 leftover bytes from the bottom up and the length in its top
  // byte. A name of 11 bytes leaves 3, in bits 0 to 23, with 11 in bits 56 to 63.
  uint64_t m = static_cast<uint64_t>(n) << 56;
  for (int b = 0; i < n; ++i, ++b) m |= static_cast<uint64_t>(Lower(name[i])) << (8 * b);
  v3 ^= m;
  Round(v0, v1, v2, v3);
  Round(v0, v1, v2, v3);
  v0 ^= m;
  v2 ^= 0xff;
  for (int r = 0; r < 4; ++r) Round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace ini
