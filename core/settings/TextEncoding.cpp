// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/TextEncoding.h"

#include <cstdint>

namespace ini {

// Turns the bytes of a settings file into a text that can be handled byte by byte, and back.
// DecodeText picks the encoding by the mark and widens UTF-16 units through Utf16ToForm;
// EncodeText reverses this with FormToUtf16 and puts the mark and an odd last byte back. Other
// encodings pass through both ways unchanged, mark included. The encoding and oddTail from
// decoding must be given back when encoding, or the file changes its form.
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

size_t Utf16ToForm(const char* in, size_t size, bool littleEndian, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  auto* o = reinterpret_cast<unsigned char*>(out);
  const unsigned lo = littleEndian ? 0 : 1, hi = 1 - lo;
  for (size_t i = 0; i + 1 < size; i += 2) {
    // lo and hi are the places of the two bytes within a unit: little endian 42 30 and big endian
    // 30 42 both give 0x3042.
    const unsigned u = p[i + lo] | p[i + hi] << 8;
    if (u < 0x80) {
      *o++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      o[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
      o[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 2;
    } else {
      o[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
      o[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 3;
    }
  }
  return static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out));
}

size_t FormToUtf16(const char* in, size_t size, bool littleEndian, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  auto* o = reinterpret_cast<unsigned char*>(out);
  const unsigned lo = littleEndian ? 0 : 1, hi = 1 - lo;
  size_t units = 0;
  // Only text of this form is ever turned back, so every sequence is whole; a byte that is not
  // is kept as a unit of its own rather than lost.
  auto cont = [&](size_t k) { return k < size && (p[k] & 0xC0) == 0x80; };
  for (size_t i = 0; i < size; ++units) {
    const unsigned c = p[i];
    unsigned u = c;
    // The longer form is tried first, because its lead byte also passes the test for two bytes. E3
    // 81 82 gives 3 << 12 | 1 << 6 | 2, which is 0x3042.
    if (c >= 0xE0 && cont(i + 1) && cont(i + 2)) {
      u = (c & 0x0F) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
      i += 3;
    } else if (c >= 0xC0 && cont(i + 1)) {
      u = (c & 0x1F) << 6 | (p[i + 1] & 0x3Fu);
      i += 2;
    } else {
      ++i;
    }
    if (o) {
      o[lo] = static_cast<unsigned char>(u & 0xFF);
      o[hi] = static_cast<unsigned char>(u >> 8);
      o += 2;
    }
  }
  return units * 2;
}

DecodedText DecodeText(std::string&& bytes) {
  DecodedText d;
  d.encoding = DetectEncoding(bytes);
  if (!Utf16(d.encoding)) {
    d.text = std::move(bytes);  // the mark stays in the text; the reader steps over it
    return d;
  }
  size_t end = bytes.size();
  // A UTF-16 mark was found, so the size is at least 2 and end - 2 cannot wrap. Of 7 bytes the
  // last goes to oddTail and end becomes 6, leaving two units.
  if ((end - 2) % 2 != 0) d.oddTail = bytes.substr(--end);
  // Three bytes a unit is the most Utf16ToForm can write; the second resize cuts the text to what
  // it did write.
  d.text.resize((end - 2) / 2 * 3);
  d.text.resize(Utf16ToForm(bytes.data() + 2, end - 2, d.encoding == Encoding::Utf16LE, d.text.data()));
  return d;
}

std::string EncodeText(Encoding e, const std::string& text, const std::string& oddTail) {
  if (!Utf16(e)) return text;
  const bool le = e == Encoding::Utf16LE;
  std::string out;
  // U+FEFF written in the file's own byte order is the very mark DetectEncoding looks for.
  PutBytes(&out, e, 0xFEFF);
  // The first pass only counts, so the second writes into a buffer of exactly the right size.
  out.resize(2 + FormToUtf16(text.data(), text.size(), le, nullptr));
  FormToUtf16(text.data(), text.size(), le, out.data() + 2);
  return out + oddTail;
}

std::string BlankPadding(Encoding e, size_t size, char oddLast) {
  if (!Utf16(e)) return std::string(size, '\n');
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i + 2 <= size; i += 2) PutBytes(&out, e, u'\n');
  if (size % 2) out += oddLast;
  return out;
}

}  // namespace ini
