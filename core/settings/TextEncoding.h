// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The encodings a settings file may come in, told by its byte order mark as the system's
// profile functions tell them: none (bytes in the ANSI code page), UTF-8 with a mark, and
// UTF-16 in either byte order with a mark.
//
// A UTF-16 file is worked on as a byte text in which every 16-bit unit below 0x80 is that byte
// and every other unit is two or three bytes of 0x80 and above (the unit's bits spread as in
// UTF-8, surrogates included one by one). Line ends, brackets, "=" and the program's own ASCII
// keep their meaning, no unit can fake one, and turning the text back gives every unit exactly
// as it was, whatever it held.
#include <cstddef>
#include <string>

namespace ini {

enum class Encoding { Bytes, Utf8Mark, Utf16LE, Utf16BE };

struct DecodedText {
  Encoding encoding = Encoding::Bytes;
  std::string text;     // the file less its mark (and an odd last byte), as described above
  std::string oddTail;  // a UTF-16 file's last byte when its length is odd, kept as it was
};

Encoding DetectEncoding(const std::string& bytes);
size_t MarkSize(Encoding e);  // bytes of the mark at the start of the file
// Takes the bytes (moved, so a file without a mark is never copied).
DecodedText DecodeText(std::string&& bytes);
// The file's bytes for a text in the byte form above: the mark, the units, the odd last byte.
std::string EncodeText(Encoding e, const std::string& text, const std::string& oddTail);
// Blank lines that fill `size` bytes of a file in that encoding. In UTF-16 they are whole units
// from the start, so `size` must begin on a unit; an odd last byte is `oddLast`.
std::string BlankPadding(Encoding e, size_t size, char oddLast = '\0');

// The pieces of both directions, for reading and writing a file in steps. `in` holds whole
// units (an even count of bytes); `out` has room for 3 bytes a unit. Returns the bytes written.
size_t Utf16ToForm(const char* in, size_t size, bool littleEndian, char* out);
// The byte form back to UTF-16, two bytes a unit; `out` may be null to count only. Returns the
// bytes (written or counted).
size_t FormToUtf16(const char* in, size_t size, bool littleEndian, char* out);

}  // namespace ini
