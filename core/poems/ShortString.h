// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixed-capacity byte string that carries its own length, as the poem records store their
// Shift-JIS texts. It can never hold more than its capacity: an oversized assignment is
// refused and leaves the old contents.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int Capacity>
class ShortString {
  static_assert(Capacity > 0 && Capacity <= 255, "the length is one unsigned byte");

 public:
  bool TryAssign(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(Capacity)) return false;
    std::memcpy(data_, bytes.data(), bytes.size());
    length_ = static_cast<uint8_t>(bytes.size());
    return true;
  }
  void Clear() { length_ = 0; }

  int Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  const char* Data() const { return data_; }
  std::string_view View() const { return std::string_view(data_, length_); }
  std::string Str() const { return std::string(data_, length_); }
  bool operator==(std::string_view other) const { return View() == other; }

 private:
  uint8_t length_ = 0;
  char data_[Capacity] = {};
};
