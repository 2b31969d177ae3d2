// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the integer conversion every number of the settings file goes through, against a small
// reference written differently: the text is checked as a whole first, then its digits are
// compared as strings against the limits instead of being accumulated.
//
// Accepted: optional leading spaces, an optional sign, then either decimal digits within signed
// 32 bits, or hexadecimal digits after "0x", "$" or "x" (either case) with at most a 32-bit
// magnitude, read as the 32-bit pattern and negated by a leading '-'. Anything else gives the
// default. Each input is converted with two different defaults, so a default can never pass for
// a real value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/settings/IniFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text, int32_t def, int32_t got,
                       std::optional<int32_t> want) {
  std::fprintf(stderr, "\nfuzz_int_conversion: %s\n  text %s, default %d: got %d, expected %s\n", what,
               Quote(text).c_str(), def, got, want ? std::to_string(*want).c_str() : "the default");
  std::abort();
}

bool IsDec(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The value the text stands for, or nothing when the default is due.
std::optional<int32_t> Reference(const std::string& text) {
  std::string s = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.erase(0, 1);
  }
  bool hex = false;
  for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
    if (StartsWith(s, prefix)) {
      hex = true;
      s.erase(0, std::strlen(prefix));
      break;
    }
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (!(hex ? IsHex(c) : IsDec(c))) return std::nullopt;

  // Leading zeros do not count against the limits.
  s.erase(0, std::min(s.find_first_not_of('0'), s.size() - 1));
  if (hex) {
    if (s.size() > 8) return std::nullopt;
    const uint32_t pattern = static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 16));
    const uint32_t bits = negative ? ~pattern + 1u : pattern;
    int32_t v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (s.size() > limit.size() || (s.size() == limit.size() && s > limit)) return std::nullopt;
  const int64_t magnitude = std::strtoll(s.c_str(), nullptr, 10);
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// What the settings file reader sees of "key=<text>": the text without its surrounding blanks
// (space, tab) and without a CR left over from the line end.
std::string AsValueInFile(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
  // One pair of matching enclosing quotes goes too.
  if (e - b >= 2 && (text[b] == '"' || text[b] == '\'') && text[e - 1] == text[b]) ++b, --e;
  return text.substr(b, e - b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> want = Reference(text);

  // Two defaults far from each other and from the values a settings file usually holds.
  for (const int32_t def : {INT32_C(-559038737), INT32_C(1234567890)}) {
    const int32_t got = ini::StrToIntDef(text, def);
    if (got != want.value_or(def)) Fail("StrToIntDef disagrees with the reference", text, def, got, want);
  }

  // The same text as a value in a settings file, read the way the program reads its keys: a CR
  // ends the line (what follows it is lines of their own).
  if (text.find('\n') == std::string::npos) {
    const ini::IniFile file = ini::IniFile::Parse("[Section]\r\nKey=" + text);
    const std::string value = AsValueInFile(text.substr(0, text.find('\r')));
    const auto stored = file.Read("section", "KEY");
    if (!stored || *stored != value) {
      std::fprintf(stderr, "\nfuzz_int_conversion: Read gives %s for the line \"Key=\" + %s, expected %s\n",
                   stored ? Quote(*stored).c_str() : "nothing", Quote(text).c_str(), Quote(value).c_str());
      std::abort();
    }
    for (const int32_t def : {INT32_C(-7), INT32_C(77777)}) {
      const int32_t got = file.ReadInteger("section", "KEY", def);
      if (got != ini::StrToIntDef(value, def))
        Fail("ReadInteger differs from StrToIntDef on the stored value", text, def, got, Reference(value));
    }
  }
  return 0;
}
