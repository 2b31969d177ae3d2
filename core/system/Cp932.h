// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 932 (Shift-JIS) helpers: the poem table and the settings file are byte strings
// in this code page, while the widgets show Unicode text.
#include <QString>
#include <string>

namespace platform {

// True for the bytes that open a double-byte character in code page 932.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

enum class ByteKind { Single, Lead, Trail };

// Kind of the byte at index pos (0-based), judged by walking the string from its start,
// so a trail byte that happens to lie in the lead range is still a trail byte.
// A lead byte with nothing after it counts as a single byte.
ByteKind ByteTypeAt(const char* bytes, int length, int pos);

// Conversions through glibc iconv. Characters that cannot be converted make the result
// std::nullopt-like: ToCp932 reports failure through ok.
std::string ToCp932(const QString& text, bool* ok = nullptr);
QString FromCp932(const char* bytes, int length);
inline QString FromCp932(const std::string& bytes) { return FromCp932(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace platform
