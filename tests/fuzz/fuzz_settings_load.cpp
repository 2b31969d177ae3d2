// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes loading and saving the settings file. Whatever bytes lie in Pivra100.ini (hand edits,
// another program's sections, a torn or binary file), loading must give a checked state, and
// saving must write exactly that state back while keeping every line the program does not own.
//
// The fuzzer splits lines and recognises section headers on its own, so that a fault in the
// reader shows up as a disagreement rather than being shared by both sides.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoredState.h"

namespace {

const char kSection[] = "Pivra100";

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\nfuzz_settings_load: check failed: %s\n  %s\n", what, detail.c_str());
  std::abort();
}

#define CHECK(cond, detail)             \
  do {                                  \
    if (!(cond)) Fail(#cond, (detail)); \
  } while (0)

// The program's keys, in the order it writes them: the program's own table, so a new key is
// fuzzed as soon as it is there. How each key is read is this fuzzer's own model (below).
const std::vector<std::string>& OurKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const settings::StoredKey& key : settings::StoredKeys()) k.push_back(key.name);
    return k;
  }();
  return keys;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return low(x) == low(y);
         });
}

// Blanks are spaces and tabs; a CR at the end is what is left of a line end.
std::string StripName(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

struct Line {
  std::string text;
  std::string eol;
};

// Lines end in LF, CR LF, or a CR on its own.
std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t at = bytes.find_first_of("\r\n", start);
    if (at == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    const bool crlf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
    lines.push_back({bytes.substr(start, at - start), crlf ? "\r\n" : bytes.substr(at, 1)});
    start = at + (crlf ? 2 : 1);
  }
  return lines;
}

// The line end of the file's first line that has one; CR LF for a file without any.
std::string FileLineEnd(const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

// "[name]" after optional blanks; anything may follow the "]".
bool IsHeader(const std::string& text, std::string* name) {
  const size_t open = text.find_first_not_of(" \t");
  if (open == std::string::npos || text[open] != '[') return false;
  const size_t close = text.find(']', open);
  if (close == std::string::npos) return false;
  if (name) *name = StripName(text.substr(open + 1, close - open - 1));
  return true;
}

bool IsOurHeader(const std::string& text) {
  std::string name;
  return IsHeader(text, &name) && SameName(name, kSection);
}

// A line that may carry one of the program's keys: saving may replace what follows its "=".
bool MayBeOurKey(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = StripName(text.substr(0, eq));
  for (const std::string& key : OurKeys())
    if (SameName(name, key)) return true;
  return false;
}

// Which lines lie in the program's section: the first one of that name, up to the next header.
std::vector<bool> InOurSection(const std::vector<Line>& lines) {
  std::vector<bool> in(lines.size(), false);
  size_t i = 0;
  while (i < lines.size() && !IsOurHeader(lines[i].text)) ++i;
  for (++i; i < lines.size() && !IsHeader(lines[i].text, nullptr); ++i) in[i] = true;
  return in;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line saving writes for a key, as "Key=value" with the key spelt as the program spells it.
bool IsWrittenKeyLine(const std::string& text, size_t* keyIndex) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || !AllDigits(text.substr(eq + 1))) return false;
  const auto& keys = OurKeys();
  const auto it = std::find(keys.begin(), keys.end(), text.substr(0, eq));
  if (it == keys.end()) return false;
  *keyIndex = static_cast<size_t>(it - keys.begin());
  return true;
}

// The fields in the order of OurKeys().
std::vector<int32_t> Values(const settings::StoredState& s) {
  std::vector<int32_t> v;
  for (const settings::StoredKey& key : settings::StoredKeys()) v.push_back(key.get(s));
  return v;
}

// A result key: a table letter and a poem number ("A12").
bool IsResultKey(const std::string& key) {
  return key.size() >= 2 && (key[0] == 'A' || key[0] == 'B') && AllDigits(key.substr(1));
}

std::string Describe(const settings::StoredState& s) {
  const std::vector<int32_t> v = Values(s);
  std::string out;
  char table = 0;
  for (size_t k = 0; k < v.size(); ++k) {
    const std::string& key = OurKeys()[k];
    // The poems' results as one string of digits per table, after "A=" and "B=".
    if (!IsResultKey(key)) {
      out += " " + key + "=";
      table = 0;
    } else if (key[0] != table) {
      table = key[0];
      out += std::string(" ") + table + "=";
    }
    out += std::to_string(v[k]);
  }
  return out;
}

bool Same(const settings::StoredState& a, const settings::StoredState& b) { return Values(a) == Values(b); }

bool IsFlag(uint8_t v) { return v == 0 || v == 1; }

void CheckInvariants(const settings::StoredState& s) {
  bool flags = IsFlag(s.SavePref) && IsFlag(s.DispImi) && IsFlag(s.DispSakusha) && IsFlag(s.Yomijun);
  for (int r = 1; r <= 4; ++r) flags = flags && IsFlag(s.UtaRange[r]);
  for (int n = 1; n <= 100; ++n) flags = flags && IsFlag(s.UtaStatusA[n].Correct) && IsFlag(s.UtaStatusB[n].Correct);
  CHECK(flags, Describe(s));
  CHECK(s.Interval >= 0 && s.Interval <= 600, Describe(s));
  CHECK(s.RoundNo >= 0 && s.RoundNo <= 100, Describe(s));
  CHECK(s.UtaRange[1] || s.UtaRange[2] || s.UtaRange[3] || s.UtaRange[4], Describe(s));
}

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// A value without one pair of matching enclosing quotes, as hand-edited files may have them.
std::string Unquoted(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v[v.size() - 1] == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// The values of the program's section as the file states them: the first section of that name,
// the first line of each key, names in any letter case; lines starting with ';' are comments.
std::map<std::string, std::string> KeysInFile(const std::string& bytes) {
  const std::vector<Line> lines = SplitLines(bytes);
  const std::vector<bool> ours = InOurSection(lines);
  std::map<std::string, std::string> keys;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    const size_t start = text.find_first_not_of(" \t");
    const size_t eq = text.find('=');
    if (!ours[i] || start == std::string::npos || text[start] == ';' || text[start] == '[' || eq == std::string::npos)
      continue;
    keys.emplace(LowerCase(StripName(text.substr(0, eq))), Unquoted(StripName(text.substr(eq + 1))));
  }
  return keys;
}

// Each field follows its key: a missing key or a value that is not a number gives the field's
// default, a number is clamped (Interval, Round) or taken as "not zero" (flags).
void CheckAgainstKeys(const std::string& bytes, const settings::StoredState& s) {
  const std::map<std::string, std::string> keys = KeysInFile(bytes);
  auto number = [&](const std::string& key, int32_t def) {
    const auto it = keys.find(LowerCase(key));
    return it == keys.end() ? def : ini::StrToIntDef(it->second, def);
  };
  auto flag = [&](const std::string& key, int32_t def) -> uint8_t { return number(key, def) != 0; };
  settings::StoredState want;
  want.SavePref = flag("SavePref", 1);
  want.Interval = std::min<int32_t>(std::max<int32_t>(number("Interval", 150), 0), 600);
  want.RoundNo = std::min<int32_t>(std::max<int32_t>(number("Round", 0), 0), 100);
  for (int r = 1; r <= 4; ++r) want.UtaRange[r] = flag("Uta" + std::to_string(r), 1);
  if (!want.UtaRange[1] && !want.UtaRange[2] && !want.UtaRange[3] && !want.UtaRange[4]) want.UtaRange[1] = 1;
  want.DispImi = flag("Imi", 1);
  want.DispSakusha = flag("Sakusha", 1);
  want.Yomijun = flag("Yomijun", 1);
  for (int n = 1; n <= 100; ++n) {
    want.UtaStatusA[n].Correct = flag("A" + std::to_string(n), 0);
    want.UtaStatusB[n].Correct = flag("B" + std::to_string(n), 0);
  }
  CHECK(Same(s, want), "read  " + Describe(s) + "\n  keys  " + Describe(want));
}

// Every line of the input must survive saving in its place and order; only the program's key
// lines inside its section may have a new value after their "=", and the only new lines are the
// program's missing keys (in one block, in the program's key order) and perhaps its header.
void CheckKeptLines(const std::string& input, const std::string& output) {
  const std::vector<Line> in = SplitLines(input);
  const std::vector<Line> out = SplitLines(output);
  CHECK(out.size() >= in.size(), std::to_string(in.size()) + " lines became " + std::to_string(out.size()));
  CHECK(std::any_of(out.begin(), out.end(), [](const Line& l) { return IsOurHeader(l.text); }),
        "no [Pivra100] header in " + Quote(output));

  const std::vector<bool> ours = InOurSection(in);
  const std::string eol = FileLineEnd(in);
  std::vector<bool> matched(out.size(), false);
  size_t j = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const Line& a = in[i];
    const bool mayChange = ours[i] && MayBeOurKey(a.text);
    const size_t eq = a.text.find('=');
    bool found = false;
    for (; j < out.size() && !found; ++j) {
      const Line& b = out[j];
      if (b.text == a.text) {
        // A line keeps its end, a rewritten key line too; a last line without one gains the
        // file's line end when lines follow it.
        const bool eolOk = b.eol == a.eol || (b.eol == eol && a.eol.empty());
        CHECK(eolOk, "line " + std::to_string(i + 1) + " " + Quote(a.text) + " ended in " + Quote(a.eol) + ", now in " +
                         Quote(b.eol));
        found = true;
      } else if (mayChange && b.text.compare(0, eq + 1, a.text, 0, eq + 1) == 0 && AllDigits(b.text.substr(eq + 1)) &&
                 (b.eol == a.eol || (b.eol == eol && a.eol.empty()))) {
        found = true;
      }
      if (found) matched[j] = true;
    }
    CHECK(found, "line " + std::to_string(i + 1) + " " + Quote(a.text) + " is missing or changed in " + Quote(output));
  }

  size_t first = out.size(), last = 0, lastKey = 0, headers = 0;
  bool anyKey = false;
  for (size_t k = 0; k < out.size(); ++k) {
    if (matched[k]) continue;
    first = std::min(first, k);
    last = k;
    size_t keyIndex = 0;
    if (out[k].text == "[" + std::string(kSection) + "]") {
      ++headers;
      CHECK(!anyKey, "the added header follows added keys in " + Quote(output));
    } else {
      CHECK(IsWrittenKeyLine(out[k].text, &keyIndex), "unexpected new line " + Quote(out[k].text));
      CHECK(!anyKey || keyIndex > lastKey, "added keys out of order in " + Quote(output));
      anyKey = true;
      lastKey = keyIndex;
    }
    CHECK(out[k].eol == eol, "new line " + Quote(out[k].text) + " ends in " + Quote(out[k].eol));
  }
  if (first < out.size()) {
    CHECK(std::all_of(matched.begin() + first, matched.begin() + last + 1, [](bool m) { return !m; }),
          "added lines are not in one block in " + Quote(output));
    // Keys added to an existing section follow its last non-blank line, so the blank lines that
    // separate it from the next section stay where they are.
    if (first > 0 && !IsOurHeader(out[first].text))
      CHECK(!StripName(out[first - 1].text).empty(), "keys added after blank lines in " + Quote(output));
  }
  const bool hadSection = std::any_of(in.begin(), in.end(), [](const Line& l) { return IsOurHeader(l.text); });
  CHECK(headers == (hadSection ? 0u : 1u), "header added " + std::to_string(headers) + " times");
}

// The file as lines of bytes, by the fuzzer's own reading of byte order marks: after a UTF-8
// mark the bytes that follow; in UTF-16 (either order) one byte per unit, the unit itself when
// below 0x80 and 0x80 for any other (never a line end, bracket, "=", blank or digit). The mark
// and a UTF-16 file's odd last byte are returned apart.
std::string Model(const std::string& bytes, std::string* mark, std::string* odd) {
  mark->clear();
  odd->clear();
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    *mark = bytes.substr(0, 3);
    return bytes.substr(3);
  }
  const bool le = bytes.compare(0, 2, "\xFF\xFE") == 0, be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!le && !be) return bytes;
  *mark = bytes.substr(0, 2);
  size_t end = bytes.size();
  if (end % 2) *odd = bytes.substr(--end);
  std::string model;
  for (size_t i = 2; i < end; i += 2) {
    const unsigned lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
    const unsigned hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
    model += hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '\x80';
  }
  return model;
}

// A private folder for the file round trip, made inside $PIVRA_FUZZ_TMPDIR (the runner's own
// folder), else $TMPDIR or /tmp, and removed at exit.
std::string g_dir;

void RemoveDir() {
  if (DIR* d = ::opendir(g_dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        ::unlink((g_dir + "/" + e->d_name).c_str());
    ::closedir(d);
  }
  ::rmdir(g_dir.c_str());
}

std::vector<std::string> DirEntries() {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(g_dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Saving the bytes and loading them back gives the same lines, and leaves no temporary file.
void CheckFileRoundTrip(const std::string& bytes) {
  const std::string path = g_dir + "/Pivra100.ini";
  CHECK(ini::SaveFile(path, bytes), path);
  ini::IniFile loaded;
  CHECK(ini::LoadFile(path, &loaded) == ini::LoadResult::Loaded, path);
  CHECK(loaded.Serialize() == bytes, Quote(loaded.Serialize()) + " from " + Quote(bytes));
  const std::vector<std::string> names = DirEntries();
  CHECK(names.size() == 1 && names[0] == "Pivra100.ini",
        "left in the folder: " + std::to_string(names.size()) + " entries, first " + (names.empty() ? "" : names[0]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("PIVRA_FUZZ_TMPDIR");
  if (!base || !*base) base = std::getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  std::string templ = std::string(base) + "/pivra-fuzz-XXXXXX";
  if (!::mkdtemp(templ.data())) {
    std::perror(templ.c_str());
    std::exit(2);
  }
  g_dir = templ;
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  ini::IniFile file = ini::IniFile::Parse(input);
  CHECK(file.Serialize() == input, "parsing lost bytes: " + Quote(file.Serialize()) + " from " + Quote(input));

  std::string mark, odd;
  const std::string model = Model(input, &mark, &odd);
  const settings::StoredState loaded = settings::ReadStoredState(file);
  CheckInvariants(loaded);
  CheckAgainstKeys(model, loaded);

  // Saving writes the state into the lines it was read from, as the program does at close, in
  // the file's own encoding with its mark.
  settings::WriteStoredState(loaded, &file);
  const std::string saved = file.Serialize();
  std::string savedMark, savedOdd;
  const std::string savedModel = Model(saved, &savedMark, &savedOdd);
  CHECK(savedMark == mark && savedOdd == odd, "mark or last byte changed: " + Quote(saved));
  CheckKeptLines(model, savedModel);

  ini::IniFile reread = ini::IniFile::Parse(saved);
  const settings::StoredState again = settings::ReadStoredState(reread);
  CHECK(Same(again, loaded), "wrote " + Describe(loaded) + "\n  read  " + Describe(again));

  // Every key stands in the saved file with the value written, whatever the file held before.
  const std::map<std::string, std::string> stored = KeysInFile(savedModel);
  const std::vector<int32_t> values = Values(loaded);
  for (size_t k = 0; k < values.size(); ++k) {
    const auto it = stored.find(LowerCase(OurKeys()[k]));
    CHECK(it != stored.end() && it->second == std::to_string(values[k]),
          OurKeys()[k] + " is " + (it != stored.end() ? Quote(it->second) : "missing") + ", wrote " +
              std::to_string(values[k]));
  }

  // The disk costs a save's syncs: one input in sixteen goes there and back.
  uint32_t h = 2166136261u;
  for (const char c : input) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  if (h % 16 == 0) CheckFileRoundTrip(input);
  return 0;
}
