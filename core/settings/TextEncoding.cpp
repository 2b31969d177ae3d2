// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/TextEncoding.h"

#include <cstdint>

namespace ini {

Encoding DetectEncoding(const std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Encoding::Utf8Mark;
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) return Encoding::Utf16LE;
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) return Encoding::Utf16BE;
  return Encoding::Bytes;
}

size_t MarkSize(Encoding e) {
  switch (e) {
    case Encoding::Bytes:
      return 0;
    case Encoding::Utf8Mark:
      return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      return 2;
  }
  return 0;
}

namespace {

bool Utf16(Encoding e) { return e == Encoding::Utf16LE || e == Encoding::Utf16BE; }

void PutUnit(std::string* out, uint16_t u) {
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xC0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

void PutBytes(std::string* out, Encoding e, uint16_t u) {
  const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
  if (e == Encoding::Utf16LE) {
    *out += lo;
    *out += hi;
  } else {
    *out += hi;
    *out += lo;
  }
}

}  // namespace

DecodedText DecodeText(std::string&& bytes) {
  DecodedText d;
  d.encoding = DetectEncoding(bytes);
  if (!Utf16(d.encoding)) {
    d.text = std::move(bytes);  // the mark stays in the text; the reader steps over it
    return d;
  }
  const bool le = d.encoding == Encoding::Utf16LE;
  size_t end = bytes.size();
  if ((end - 2) % 2 != 0) d.oddTail = bytes.substr(--end);
  d.text.reserve((end - 2) / 2 * 3 / 2 + 16);
  for (size_t i = 2; i < end; i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    PutUnit(&d.text, static_cast<uint16_t>(le ? (a | b << 8) : (b | a << 8)));
  }
  return d;
}

std::string EncodeText(Encoding e, const std::string& text, const std::string& oddTail) {
  if (!Utf16(e)) return text;
  std::string out;
  out.reserve(2 + text.size() * 2 + oddTail.size());
  PutBytes(&out, e, 0xFEFF);
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only this program's own text is ever turned back, so every sequence is whole; a byte that
    // is not is kept as a unit of its own rather than lost.
    auto cont = [&](size_t k) { return i + k < n && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; };
    uint16_t u = c;
    if (c >= 0xE0 && cont(1) && cont(2)) {
      u = static_cast<uint16_t>((c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F));
      i += 3;
    } else if (c >= 0xC0 && cont(1)) {
      u = static_cast<uint16_t>((c & 0x1F) << 6 | (text[i + 1] & 0x3F));
      i += 2;
    } else {
      ++i;
    }
    PutBytes(&out, e, u);
  }
  return out + oddTail;
}

std::string BlankPadding(Encoding e, size_t size) {
  if (!Utf16(e)) return std::string(size, '\n');
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i + 2 <= size; i += 2) PutBytes(&out, e, u'\n');
  if (size % 2) out += '\0';
  return out;
}

}  // namespace ini
